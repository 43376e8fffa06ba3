/*
 * Reads a date in year-first numeric form by hand, position by position. Any mismatch in shape
 * gives NotIso, so the caller can try other readings. The right shape with an impossible value
 * gives Invalid.
 */
#include "records/IsoDate.h"

namespace {
// False when the range runs past the end, so callers can look ahead without checking bounds first.
bool isDigits(QByteArrayView s, qsizetype from, qsizetype count)
{
    if (from + count > s.size())
        return false;
    for (qsizetype i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

int digitsValue(QByteArrayView s, qsizetype from, qsizetype count)
{
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i)
        v = v * 10 + (s[i] - '0');
    return v;
}
} // namespace

IsoDateResult recognizeIsoDate(QByteArrayView v, QDate& date)
{
    int y = 0, m = 0, d = 0;
    qsizetype i = 0;
    // Eight digits not followed by a ninth; a ninth digit means a longer number, not this form.
    if (isDigits(v, 0, 8) && (v.size() == 8 || !isDigits(v, 8, 1))) {
        y = digitsValue(v, 0, 4);
        m = digitsValue(v, 4, 2);
        d = digitsValue(v, 6, 2);
        i = 8;
    } else if (isDigits(v, 0, 4) && v.size() > 4 && v[4] == '-') {
        y = digitsValue(v, 0, 4);
        i = 5;
        auto oneOrTwo = [&](int& out) {
            if (!isDigits(v, i, 1))
                return false;
            // Month and day may have one or two digits.
            const qsizetype len = isDigits(v, i + 1, 1) ? 2 : 1;
            out = digitsValue(v, i, len);
            i += len;
            return true;
        };
        if (!oneOrTwo(m) || i >= v.size() || v[i] != '-')
            return IsoDateResult::NotIso;
        ++i;
        if (!oneOrTwo(d))
            return IsoDateResult::NotIso;
    } else {
        return IsoDateResult::NotIso;
    }
    int hh = 0, mm = 0, ss = 0;
    if (i < v.size()) {
        if (v[i] != ' ' && v[i] != 'T')
            return IsoDateResult::NotIso;
        ++i;
        if (!isDigits(v, i, 1))
            return IsoDateResult::NotIso;
        // The hour may have one or two digits; minutes and seconds must have exactly two.
        const qsizetype hl = isDigits(v, i + 1, 1) ? 2 : 1;
        hh = digitsValue(v, i, hl);
        i += hl;
        if (i >= v.size() || v[i] != ':' || !isDigits(v, i + 1, 2))
            return IsoDateResult::NotIso;
        mm = digitsValue(v, i + 1, 2);
        i += 3;
        if (i < v.size()) {
            // Seconds, when present, must end the text.
            if (v[i] != ':' || !isDigits(v, i + 1, 2) || i + 3 != v.size())
                return IsoDateResult::NotIso;
            ss = digitsValue(v, i + 1, 2);
            i += 3;
        }
    }
    if (i != v.size())
        return IsoDateResult::NotIso;
    // date is assigned even when the result turns out Invalid.
    date = QDate(y, m, d);
    // A year below 100 would be saved as e.g. 12/29/0062, which the regional
    // reading places in the hundred years around now: refused rather than
    // stored as a date that changes on the next open.
    if (y < 100 || !date.isValid() || hh > 23 || mm > 59 || ss > 59)
        return IsoDateResult::Invalid;
    return IsoDateResult::Valid;
}
