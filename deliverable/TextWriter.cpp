#include "deliverable/TextWriter.h"

#include "deliverable/TextFormat.h"
#include "records/BusyScope.h"
#include "records/VantrelError.h"
#include "records/WellTable.h"

#include <QDate>
#include <QIODevice>

void appendFileText(QByteArray& out, QByteArrayView v)
{
    bool quote = !v.isEmpty() && (v.front() == '"' || v.back() == '"');
    for (qsizetype i = 0; i < v.size() && !quote; ++i)
        quote = v[i] == '\t' || v[i] == '\r' || v[i] == '\n';
    if (!quote) {
        out.append(v);
        return;
    }
    out.append('"');
    for (char c : v) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

TSMExportToText::TSMExportToText(TWellTable& dataSet) : DataSet(dataSet) {}

QByteArray TSMExportToText::WriteToText()
{
    BusyScope busy;
    TWellTable& t = DataSet;
    // The grid must not follow the walk; restored on every exit.
    struct Controls {
        TWellTable& table;
        explicit Controls(TWellTable& tb) : table(tb) { table.DisableControls(); }
        ~Controls() { table.EnableControls(); }
    } controls(t);

    const TBookmark current = t.GetBookmark();
    t.First(); // completes a pending edit, or throws its refusal
    QByteArray out;
    const int rows = t.RecordCount();
    if (rows == 0)
        return out;
    out.reserve(static_cast<qsizetype>(rows) * 110);
    const RegionalSettings& regional = t.regional();
    for (int row = 0; row < rows; ++row) {
        const WellRecord& rec = t.recordAt(row);
        for (int f = 0; f < kWellFieldCount; ++f) {
            if (f > 0)
                out.append(Separator);
            if (t.isNullAt(row, f))
                continue;
            const FieldDef& def = kWellFields[f];
            switch (def.type) {
            case FieldType::Text:
                if (f == fiGW_Meas_Desc)
                    appendFileText(out, QByteArrayView(rec.desc, rec.descLen));
                else
                    appendFileText(out, QByteArrayView(rec.shortText(def.slot), rec.len[def.slot]));
                break;
            case FieldType::Date: regional.appendDate(out, QDate::fromJulianDay(rec.julianDay)); break;
            case FieldType::Float: appendFileNumber(out, rec.meas[def.slot]); break;
            }
        }
        out.append(RecordSeparator);
    }
    if (current.isValid()) {
        try {
            t.GotoBookmark(current);
        } catch (const EVantrelError&) {
            // The remembered record was the pending one just dropped: stay on the first.
        }
    }
    return out;
}

void TSMExportToText::WriteToStream(QIODevice& stream)
{
    const QByteArray text = WriteToText();
    if (stream.write(text) != text.size())
        throw EVantrelError(QStringLiteral("Could not write the text: %1").arg(stream.errorString()));
}
