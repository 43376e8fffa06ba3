#include "FakeGridSource.h"
#include "output/ComponentPrinter.h"

#include <QApplication>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QtTest>

class TestComponentPrinter : public QObject {
    Q_OBJECT
private slots:
    void printerStartsOnLetterWithHalfInchMargins()
    {
        TComponentPrinter printer;
        const QPageLayout layout = printer.printer().pageLayout();
        QCOMPARE(layout.pageSize().id(), QPageSize::Letter);
        QCOMPARE(layout.orientation(), QPageLayout::Portrait);
        const QMarginsF inches = layout.margins(QPageLayout::Inch);
        QCOMPARE(inches, QMarginsF(0.5, 0.5, 0.5, 0.5));
        QCOMPARE(printer.printer().docName(), QStringLiteral("Vantrel Report"));
        QCOMPARE(printer.printer().creator(), QStringLiteral("Vantrel Editor"));
        QCOMPARE(printer.CurrentLink, &printer.ComponentPrinterLink1);
    }

    // The preview shows every page of the report, is modal, and a page setup
    // changed in it holds for the next preview.
    void previewShowsTheReportAndKeepsPageSetup()
    {
        const FakeGridSource grid = wellGrid(300);
        TComponentPrinter printer;
        printer.ComponentPrinterLink1.SetSource(&grid);

        QList<int> pageCounts;
        QList<bool> modal;
        connect(&printer, &TComponentPrinter::previewOpened, this, [&](QWidget* dialog) {
            QTimer::singleShot(0, dialog, [&, dialog] {
                auto* preview = dialog->findChild<QPrintPreviewWidget*>();
                QVERIFY(preview);
                modal.append(dialog->isModal());
                pageCounts.append(preview->pageCount());
                // What the page-setup dialog would do: landscape.
                printer.printer().setPageOrientation(QPageLayout::Landscape);
                dialog->close();
            });
        });
        printer.Preview(nullptr);
        QCOMPARE(printer.printer().pageLayout().orientation(), QPageLayout::Landscape);
        printer.Preview(nullptr);
        QCOMPARE(printer.printer().pageLayout().orientation(), QPageLayout::Landscape);

        QCOMPARE(modal, (QList<bool>{true, true}));
        QCOMPARE(pageCounts.size(), 2);
        QVERIFY(pageCounts[0] >= 5);
        // Landscape pages are shorter: more of them.
        QVERIFY2(pageCounts[1] > pageCounts[0], qPrintable(QStringLiteral("%1 %2").arg(pageCounts[0]).arg(pageCounts[1])));
    }

    void aLinkWithoutSourcePrintsNothing()
    {
        TComponentPrinter printer;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        pdf.setOutputFileName(QDir::temp().filePath(QStringLiteral("vantrel-nosource.pdf")));
        QVERIFY(!printer.ComponentPrinterLink1.Print(pdf));
    }
};

QTEST_MAIN(TestComponentPrinter)
#include "test_component_printer.moc"
