/*
 * Compiles a TGridFilter into TFilterMatcher conditions and tests table rows against them. The
 * constructor folds each value to upper case once. For comparisons on date or number fields, it
 * also parses the value with the regional settings and throws when the value does not parse. test
 * then compares either that typed value or the row's display text. matches combines the results
 * with and/or, stopping at the first condition that decides.
 */
#include "gridview/GridFilter.h"

#include "gridview/ColumnLayout.h"
#include "records/RegionalSettings.h"
#include "records/VantrelError.h"
#include "records/WellRecord.h"
#include "records/WellTable.h"

#include <QDate>

namespace {
// Whether a comparison's sign satisfies one of the comparing operators.
bool comparisonHolds(TFilterOperator op, int cmp)
{
    switch (op) {
    case TFilterOperator::Equals: return cmp == 0;
    case TFilterOperator::NotEquals: return cmp != 0;
    case TFilterOperator::Less: return cmp < 0;
    case TFilterOperator::Greater: return cmp > 0;
    // Contains, BeginsWith and the blank tests never reach here from test, which handles them
    // before calling this.
    default: return false;
    }
}

// Position of the folded needle in the haystack, ignoring letter case.
bool containsFolded(QByteArrayView haystack, QByteArrayView foldedNeedle, bool atStartOnly)
{
    const qsizetype n = foldedNeedle.size();
    // An empty needle matches any text, an empty one included.
    if (n == 0)
        return true;
    // Otherwise a needle longer than the haystack makes last negative, the loop never runs and the
    // result is false; with atStartOnly position 0 is tried regardless, so that caller checks the
    // length first.
    const qsizetype last = atStartOnly ? 0 : haystack.size() - n;
    const char first = foldedNeedle[0];
    for (qsizetype i = 0; i <= last; ++i) {
        // Cheap first-byte test before comparing the rest.
        if (foldCp1252(haystack[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < n && foldCp1252(haystack[i + k]) == foldedNeedle[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

QByteArray folded(QByteArrayView text)
{
    // Left uninitialized because the loop writes every byte.
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = foldCp1252(text[i]);
    return out;
}

bool isTyped(int field)
{
    // Dates and floats count as typed; only they can be compared by value.
    return kWellFields[static_cast<size_t>(field)].type != FieldType::Text;
}
} // namespace

QByteArray filterOperatorText(TFilterOperator op)
{
    switch (op) {
    case TFilterOperator::Equals: return "=";
    case TFilterOperator::NotEquals: return "<>";
    case TFilterOperator::Less: return "<";
    case TFilterOperator::Greater: return ">";
    case TFilterOperator::Contains: return "contains";
    case TFilterOperator::BeginsWith: return "begins with";
    case TFilterOperator::IsBlank: return "is blank";
    case TFilterOperator::IsNotBlank: return "is not blank";
    }
    return {};
}

QByteArray TGridFilter::description() const
{
    QByteArray out;
    for (const TFilterCondition& c : conditions) {
        if (!out.isEmpty())
            out += combine == Combine::And ? " and " : " or ";
        out += '(';
        out += TColumnLayout::alternateCaptionOf(c.field);
        out += ' ';
        out += filterOperatorText(c.op);
        // The blank tests carry no value, so none is printed.
        if (c.op != TFilterOperator::IsBlank && c.op != TFilterOperator::IsNotBlank) {
            out += " '";
            out += c.value;
            out += '\'';
        }
        out += ')';
    }
    return out;
}

TFilterMatcher::TFilterMatcher(const TGridFilter& filter, const RegionalSettings& regional) : m_regional(&regional)
{
    // Set before the early return; with no compiled conditions passesAll holds anyway.
    m_any = filter.combine == TGridFilter::Combine::Or;
    if (!filter.isActive())
        return;
    for (const TFilterCondition& c : filter.conditions) {
        // Conditions on unknown fields are dropped; if all are dropped, every row passes.
        if (c.field < 0 || c.field >= kWellFieldCount)
            continue;
        // The folded value is kept for every operator; typed and byValue are filled below only for
        // comparisons on typed fields.
        Compiled k{c.field, c.op, folded(c.value), {}, false};
        // Contains and BeginsWith always test the display text, even on a date or number field.
        const bool ordering = c.op == TFilterOperator::Equals || c.op == TFilterOperator::NotEquals ||
                              c.op == TFilterOperator::Less || c.op == TFilterOperator::Greater;
        // An empty value compares with the display text: "= ''" finds the blanks.
        if (ordering && isTyped(c.field) && !c.value.isEmpty()) {
            const FieldDef& d = kWellFields[static_cast<size_t>(c.field)];
            if (d.type == FieldType::Date) {
                const auto date = regional.parseDate(c.value);
                // The throw aborts construction, which setFilter relies on to reject a filter
                // before storing it.
                if (!date)
                    throw EVantrelError(QStringLiteral("'%1' is not a valid date").arg(QString::fromLatin1(c.value)));
                k.typed = TGridValue::ofDate(date->toJulianDay());
            } else {
                const auto number = regional.parseNumber(c.value);
                if (!number)
                    throw EVantrelError(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                                            .arg(QString::fromLatin1(c.value), QString::fromLatin1(d.name)));
                k.typed = TGridValue::ofNumber(*number);
            }
            k.byValue = true;
        }
        m_conditions.push_back(std::move(k));
    }
}

QByteArray TFilterMatcher::displayText(const TGridValue& v) const
{
    // Only dates and numbers reach here; a number is rendered by formatTwoDecimals with the
    // regional decimal separator.
    if (v.kind == TGridValue::Date)
        return m_regional->formatDate(QDate::fromJulianDay(v.day));
    return formatTwoDecimals(v.number, m_regional->decimalSeparator());
}

bool TFilterMatcher::test(const Compiled& c, const TGridValue& v) const
{
    if (c.op == TFilterOperator::IsBlank || c.op == TFilterOperator::IsNotBlank) {
        // Blank means null or an empty text; a number or date is never blank.
        const bool blank = v.kind == TGridValue::Null || (v.kind == TGridValue::Text && v.text.isEmpty());
        return blank == (c.op == TFilterOperator::IsBlank);
    }
    if (c.byValue) {
        // A missing value is neither equal to, less than nor greater than the typed value, so only
        // <> holds for it.
        if (v.kind == TGridValue::Null)
            return c.op == TFilterOperator::NotEquals;
        // Both values are of the same kind here, e.g. a depth of 12.5 against 10 gives 1, which
        // passes "> 10".
        return comparisonHolds(c.op, OrdinaryCompare(v, c.typed));
    }
    // Texts as displayed, ignoring letter case; a null shows as the empty text.
    QByteArray shown;
    QByteArrayView text;
    if (v.kind == TGridValue::Text) {
        text = v.text;
    } else if (v.kind != TGridValue::Null) {
        shown = displayText(v);
        text = shown;
    }
    switch (c.op) {
    case TFilterOperator::Contains: return containsFolded(text, c.folded, false);
    // The length check comes first because containsFolded with atStartOnly reads needle-length
    // bytes from position 0.
    case TFilterOperator::BeginsWith: return text.size() >= c.folded.size() && containsFolded(text, c.folded, true);
    default: break;
    }
    int cmp = 0;
    {
        // The first two stages of compareTexts, folding only the row's text because the value is
        // already folded; with no byte tie-break, "mw-1" equals "MW-1" here. For text "ab" against
        // "ABC", i stops at 2, the lengths differ and cmp is -1, so Less holds.
        const qsizetype n = std::min(text.size(), c.folded.size());
        qsizetype i = 0;
        while (i < n && foldCp1252(text[i]) == c.folded[i])
            ++i;
        if (i < n)
            cmp = static_cast<unsigned char>(foldCp1252(text[i])) < static_cast<unsigned char>(c.folded[i]) ? -1 : 1;
        else if (text.size() != c.folded.size())
            cmp = text.size() < c.folded.size() ? -1 : 1;
    }
    return comparisonHolds(c.op, cmp);
}

bool TFilterMatcher::matches(const TWellTable& table, int row) const
{
    // No usable conditions: every row passes.
    if (m_conditions.empty())
        return true;
    for (const Compiled& c : m_conditions) {
        const bool hit = test(c, gridValueAt(table, row, c.field));
        if (m_any && hit)
            return true;
        if (!m_any && !hit)
            return false;
    }
    // Reached only when no condition decided early: under and every condition hit, under or none
    // did.
    return !m_any;
}
