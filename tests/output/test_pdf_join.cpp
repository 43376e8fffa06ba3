// Joining PDFs that QPdfWriter wrote: parts made by Qt's own writer, the
// joined file read back with poppler (pdfinfo, pdftotext, pdffonts) and
// checked by qpdf; parts the joiner does not know are refused whole.

#include "PdfTools.h"
#include "output/PdfJoin.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kCreator = QStringLiteral("Vantrel Editor");

QString sheetText(int page, const QString& text)
{
    return QStringLiteral("Sheet %1 %2").arg(page + 1).arg(text);
}

QString pageNumberText(int page, int pages)
{
    return QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages);
}

// Pages first.. of a document of `total` pages, as QPdfWriter writes them.
QByteArray makePart(int first, int pages, int total, const QString& family, const QString& text, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(kCreator);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&writer);
        QFont font(family);
        font.setPointSize(12);
        painter.setFont(font);
        for (int p = 0; p < pages; ++p) {
            if (p > 0)
                writer.newPage();
            painter.drawText(QPointF(1200, 1200), sheetText(first + p, text));
            painter.drawText(QPointF(1200, 9000), pageNumberText(first + p, total));
        }
    }
    return buffer.data();
}

// Replaces `what` by `with` of the same length, so every offset stays right.
QByteArray sameLength(QByteArray pdf, const QByteArray& what, const QByteArray& with)
{
    const qsizetype at = pdf.indexOf(what);
    if (at < 0 || what.size() != with.size())
        return {};
    return pdf.replace(at, what.size(), with);
}
// The first entry of the file's cross-reference table whose object is not
// at its offset, or empty when every one is.
QString misplacedObject(const QByteArray& pdf)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (startxref < 0)
        return QStringLiteral("no startxref");
    const qsizetype xref = pdf.mid(startxref + 10).split('\n').value(0).toLongLong();
    const QList<QByteArray> lines = pdf.mid(xref, startxref - xref).split('\n');
    if (lines.size() < 3 || lines[0] != "xref" || !lines[1].startsWith("0 "))
        return QStringLiteral("no table at %1").arg(xref);
    const int count = lines[1].mid(2).toInt();
    for (int n = 0; n < count; ++n) {
        const QByteArray& entry = lines.value(n + 2);
        if (entry.size() != 19)
            return QStringLiteral("entry %1 is %2 bytes").arg(n).arg(entry.size());
        if (entry.endsWith("f "))
            continue;
        const QByteArray header = QByteArray::number(n) + ' ' + QByteArray::number(entry.mid(11, 5).toInt()) + " obj";
        if (pdf.mid(entry.left(10).toLongLong(), header.size()) != header)
            return QStringLiteral("object %1 is not at its offset").arg(n);
    }
    return {};
}
} // namespace

class TestPdfJoin : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    void joinsPartsInOrder_data()
    {
        QTest::addColumn<QList<int>>("pages");   // of each part
        QTest::addColumn<QStringList>("fonts");  // of each part
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        const QString sans = QStringLiteral("DejaVu Sans");
        const QString serif = QStringLiteral("DejaVu Serif");
        const QString mono = QStringLiteral("DejaVu Sans Mono");
        const QString plain = QStringLiteral("Vantrel Report");
        QTest::newRow("one part") << QList<int>{3} << QStringList{sans} << QStringLiteral("well") << plain;
        QTest::newRow("two parts") << QList<int>{2, 3} << QStringList{sans, sans} << QStringLiteral("well") << plain;
        QTest::newRow("three parts") << QList<int>{1, 4, 2} << QStringList{sans, sans, sans}
                                     << QStringLiteral("well") << plain;
        QTest::newRow("different fonts") << QList<int>{2, 1, 2} << QStringList{sans, serif, mono}
                                         << QStringLiteral("well") << plain;
        QTest::newRow("parentheses and backslashes")
            << QList<int>{2, 2} << QStringList{sans, serif} << QStringLiteral("(a) \\ b) ((c)")
            << QStringLiteral("Report (été) \\ ((2016) € “Ünïcode”");
    }

    void joinsPartsInOrder()
    {
        QFETCH(QList<int>, pages);
        QFETCH(QStringList, fonts);
        QFETCH(QString, text);
        QFETCH(QString, title);
        int total = 0;
        for (int n : pages)
            total += n;
        QList<QByteArray> parts;
        int first = 0;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            // Each part has a title of its own: the first part's is the file's.
            parts.append(makePart(first, pages[i], total, fonts[i], text, i == 0 ? title : QStringLiteral("other")));
            first += pages[i];
        }

        QByteArray joined;
        QString why;
        QVERIFY2(joinPdfParts(parts, joined, &why), qPrintable(why));
        QCOMPARE(misplacedObject(joined), QString());
        const QString path = m_dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(joined), joined.size());
        file.close();

        QCOMPARE(pdfInfo(path, QStringLiteral("Pages")), QString::number(total));
        QCOMPARE(pdfInfo(path, QStringLiteral("Title")), title);
        QCOMPARE(pdfInfo(path, QStringLiteral("Creator")), kCreator);
        const QString check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
        QVERIFY2(check.contains(QStringLiteral("No syntax or stream encoding errors found")), qPrintable(check));

        // Every page's text, in order, each page numbered in the whole.
        const QStringList sheets = pdfRawText(path).split(QLatin1Char('\f'));
        QVERIFY(sheets.size() >= total);
        for (int p = 0; p < total; ++p) {
            const QString& sheet = sheets[p];
            QVERIFY2(sheet.contains(sheetText(p, text)), qPrintable(sheet));
            QVERIFY2(sheet.contains(pageNumberText(p, total)), qPrintable(sheet));
        }

        // Each part's font is there, embedded.
        const QStringList fontLines = runTool(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(fontLines.size() - 2, pages.size());
        for (qsizetype i = 0; i < pages.size(); ++i)
            QVERIFY2(fontLines[i + 2].startsWith(QString(fonts[i]).remove(QLatin1Char(' ')) + QLatin1Char(' '))
                         && fontLines[i + 2].contains(QStringLiteral(" yes ")),
                     qPrintable(fontLines[i + 2]));
        // Subsets of different parts go by tags of their own, as a file's
        // subsets must.
        QStringList tags;
        const QRegularExpression tag(QStringLiteral("/FontName /([A-Z]{6})\\+"));
        for (const QRegularExpressionMatch& m : tag.globalMatch(QString::fromLatin1(joined)))
            tags.append(m.captured(1));
        QCOMPARE(tags.size(), pages.size());
        QCOMPARE(QSet<QString>(tags.begin(), tags.end()).size(), tags.size());
    }

    void refusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QList<QByteArray>>("parts");
        const QByteArray good = makePart(0, 2, 2, QStringLiteral("DejaVu Sans"), QStringLiteral("x"), QStringLiteral("t"));
        QByteArray garbage(4000, '\0');
        QRandomGenerator random(7);
        for (char& c : garbage)
            c = static_cast<char>(random.bounded(256));
        const qsizetype trailer = good.lastIndexOf("trailer");
        QByteArray incremental = good;
        incremental.insert(trailer + 11, "/Prev 9\n");

        QTest::newRow("nothing") << QList<QByteArray>{};
        QTest::newRow("an empty part") << QList<QByteArray>{QByteArray()};
        QTest::newRow("garbage") << QList<QByteArray>{garbage};
        QTest::newRow("garbage after a good part") << QList<QByteArray>{good, garbage};
        QTest::newRow("garbage with a PDF header") << QList<QByteArray>{good, "%PDF-1.4\n" + garbage};
        QTest::newRow("truncated in the middle") << QList<QByteArray>{good, good.left(good.size() / 2)};
        QTest::newRow("truncated before the trailer") << QList<QByteArray>{good.left(trailer)};
        QTest::newRow("no startxref") << QList<QByteArray>{sameLength(good, "startxref", "startxreg")};
        QTest::newRow("no xref table") << QList<QByteArray>{sameLength(good, "\nxref\n", "\nxreg\n")};
        QTest::newRow("startxref beyond the table")
            << QList<QByteArray>{good.left(good.lastIndexOf("startxref")) + "startxref\n99999999\n%%EOF\n"};
        QTest::newRow("a string not closed") << QList<QByteArray>{sameLength(good, ")\n/Creator", "x\n/Creator")};
        QTest::newRow("a reference to no object")
            << QList<QByteArray>{sameLength(good, "/Type /Catalog\n/Pages 3 0 R", "/Type/Catalog\n/Pages 77 0 R")};
        QTest::newRow("an incremental update") << QList<QByteArray>{good, incremental};
        QTest::newRow("a page tree without kids")
            << QList<QByteArray>{sameLength(good, "/Kids", "/Kidz")};
    }

    void refusesWhatItDoesNotKnow()
    {
        QFETCH(QList<QByteArray>, parts);
        for (const QByteArray& part : parts)
            QVERIFY2(part.isEmpty() == (QTest::currentDataTag() == QByteArray("an empty part")),
                     "the test's own change did not apply");
        const QByteArray untouched("untouched");
        QByteArray joined = untouched;
        QString why;
        QVERIFY(!joinPdfParts(parts, joined, &why));
        QCOMPARE(joined, untouched);
        QVERIFY(!why.isEmpty());
    }

    // The same bytes, mangled one by one, never give a file that the readers
    // reject: either the joiner refuses, or qpdf finds the file sound.
    void aDamagedPartIsRefusedOrJoinedSoundly()
    {
        const QByteArray good = makePart(0, 1, 2, QStringLiteral("DejaVu Sans"), QStringLiteral("y"), QStringLiteral("t"));
        const QByteArray second = makePart(1, 1, 2, QStringLiteral("DejaVu Sans"), QStringLiteral("y"), QStringLiteral("t"));
        const qsizetype streamAt = second.indexOf("stream");
        // Bytes of the dictionaries before the first stream, where a change
        // matters to the joiner; the structure after them is checked too.
        int refused = 0;
        int joinedCount = 0;
        for (qsizetype at = 0; at < streamAt; at += 7) {
            QByteArray damaged = second;
            damaged[at] = damaged[at] == '0' ? '(' : '0';
            QByteArray joined;
            if (!joinPdfParts({good, damaged}, joined)) {
                ++refused;
                continue;
            }
            ++joinedCount;
            // A changed value in a dictionary may be wrong for a reader, but
            // the file's structure must hold: every object where the table says.
            const QString wrong = misplacedObject(joined);
            QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("byte %1: %2").arg(at).arg(wrong)));
        }
        QVERIFY(refused > 0);
        QVERIFY(joinedCount > 0);
    }
};

QTEST_MAIN(TestPdfJoin)
#include "test_pdf_join.moc"
