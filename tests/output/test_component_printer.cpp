/*
 * Qt Test suite for TComponentPrinter: its default page setup, the preview dialog's pages,
 * modality, navigation and kept page setup, painting, automatic landscape for reports too wide for
 * portrait, the print icon, and how message boxes reach the user. PreviewRun ties a printer to a
 * FakeGridSource and a ScriptedDialogs, and its open method runs one check inside a shown preview
 * before closing it. Each test builds its grid before the run that uses it. Printed output goes to
 * PDF files, one of which is read back with pdfinfo.
 */
#include "FakeGridSource.h"
#include "output/ComponentPrinter.h"
#include "tests/ui/ScriptedDialogs.h"

#include <QApplication>
#include <QPageSize>
#include "output/PrinterIcon.h"
#include "output/ReportPreview.h"

#include <QAction>
#include <QStyle>
#include <QTemporaryDir>

#include <QSpinBox>
#include <QPrintDialog>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <QToolBar>
#include <QtTest>

namespace {

// A print component on a grid, its preview's boxes going to the scripted
// dialogs.
struct PreviewRun {
    TComponentPrinter printer;
    ScriptedDialogs dialogs;

    // Only the grid's address is passed, and every test declares the grid before the run, so the
    // grid outlives it.
    explicit PreviewRun(const IGridSource& grid) { printer.ComponentPrinterLink1.setSource(&grid); }

    // Opens the preview and runs look on it once it shows; it closes after.
    void open(const std::function<void(TReportPreviewDialog&)>& look)
    {
        // Connected before Preview is called so the signal cannot be missed; SingleShotConnection
        // drops it after one emission, so a second open does not run an earlier look again.
        QObject::connect(
            &printer, &TComponentPrinter::previewOpened, &printer,
            [&look](QWidget* widget) {
                // The zero-delay timer defers the check to the event loop, after the dialog has
                // shown; using the widget as context drops the call if the widget is gone.
                QTimer::singleShot(0, widget, [&look, widget] {
                    auto* dialog = qobject_cast<TReportPreviewDialog*>(widget);
                    QVERIFY(dialog);
                    look(*dialog);
                    // Closing ends the preview so that Preview returns to the test.
                    dialog->close();
                });
            },
            Qt::SingleShotConnection);
        printer.Preview(nullptr, dialogs);
    }
};

} // namespace

class TestComponentPrinter : public QObject {
    Q_OBJECT
private slots:
    void printerStartsOnLetterWithHalfInchMargins()
    {
        TComponentPrinter printer;
        // Layout of the component's own printer, which every preview and print below starts from.
        const QPageLayout layout = printer.printer().pageLayout();
        QCOMPARE(layout.pageSize().id(), QPageSize::Letter);
        QCOMPARE(layout.orientation(), QPageLayout::Portrait);
        const QMarginsF inches = layout.margins(QPageLayout::Inch);
        QCOMPARE(inches, QMarginsF(0.5, 0.5, 0.5, 0.5));
        QCOMPARE(printer.printer().docName(), QStringLiteral("Vantrel Report"));
        QCOMPARE(printer.printer().creator(), QStringLiteral("Vantrel Editor"));
        // The first link is current from construction.
        QCOMPARE(printer.CurrentLink, &printer.ComponentPrinterLink1);
    }

    // The preview shows every page of the report, is modal, pages on demand,
    // and a page setup changed in it holds for the next preview.
    void previewShowsTheReportAndKeepsPageSetup()
    {
        // 300 rows are enough for at least five portrait pages.
        const FakeGridSource grid = wellGrid(300);
        PreviewRun run(grid);

        QList<int> pageCounts;
        QList<bool> modal;
        QList<int> shownPages;
        QStringList properties;
        const auto look = [&](TReportPreviewDialog& dialog) {
            modal.append(dialog.isModal() && dialog.isVisible());
            properties.append(dialog.propertiesText());
            TReportPageView* view = dialog.pageView();
            pageCounts.append(view->pageCount());
            auto* pageBox = dialog.findChild<QSpinBox*>();
            shownPages.append(pageBox->value()); // opens at the first page
            shownPages.append(view->currentPage() + 1);
            // The view counts pages from 0 and the spin box from 1, so the last page index is
            // pageCount - 1 and the box then shows pageCount.
            view->setCurrentPage(view->pageCount() - 1);
            shownPages.append(pageBox->value());
            // Setting the box to 2 moves the view to index 1.
            pageBox->setValue(2);
            shownPages.append(view->currentPage() + 1);
            // Landscape, as from the toolbar.
            dialog.setOrientation(QPageLayout::Landscape);
        };
        run.open(look);
        // Still landscape after the dialog closed: the change went to the component's printer.
        QCOMPARE(run.printer.printer().pageLayout().orientation(), QPageLayout::Landscape);
        run.open(look);
        QCOMPARE(run.printer.printer().pageLayout().orientation(), QPageLayout::Landscape);

        QCOMPARE(modal, (QList<bool>{true, true}));
        QCOMPARE(pageCounts.size(), 2);
        QVERIFY(pageCounts[0] >= 5);
        // Landscape pages are shorter: more of them.
        QVERIFY2(pageCounts[1] > pageCounts[0], qPrintable(QStringLiteral("%1 %2").arg(pageCounts[0]).arg(pageCounts[1])));
        // Only the first preview's four numbers are compared, because the landscape run has a
        // different last page.
        QCOMPARE(shownPages.mid(0, 4), (QList<int>{1, 1, pageCounts[0], 2}));
        QCOMPARE(properties.value(0), QStringLiteral("Caption: Vantrel Report\nCreator: Vantrel Editor\nPages: %1\n"
                                                     "Paper: Letter / ANSI A, portrait").arg(pageCounts[0]));
        QVERIFY(properties.value(1).endsWith(QStringLiteral("landscape")));
    }

    void previewPaintsTheVisiblePages()
    {
        const FakeGridSource grid = wellGrid(120);
        PreviewRun run(grid);
        QImage shot;
        run.open([&](TReportPreviewDialog& dialog) {
            // Sized before the grab so the viewport has a known size to paint into.
            dialog.resize(800, 900);
            shot = dialog.pageView()->viewport()->grab().toImage();
        });
        QVERIFY(!shot.isNull());
        // A white sheet in the middle of the dark background, with dark text on it.
        const QColor middle = shot.pixelColor(shot.width() / 2, 20);
        QVERIFY2(middle == QColor(Qt::white) || middle.lightness() > 200, qPrintable(middle.name()));
        int dark = 0;
        // Visits every second row and column, a quarter of the pixels, counting those with
        // lightness under 80.
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                dark += shot.pixelColor(x, y).lightness() < 80 ? 1 : 0;
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
    }

    // A report too wide for a portrait page is drawn on landscape pages, the
    // status line says why, and the user's page setup stays portrait.
    void aReportTooWideForPortraitTurnsAndSaysSo()
    {
        FakeGridSource widened = wellGrid(3);
        // A 220-character point name in the second column makes the report too wide for portrait.
        widened.addRow({"G9", QByteArray(220, 'W'), "ACT", "4/5/2016", "1.00", "x"});
        // A const reference, so both grids have the same type for the pointer list below.
        const FakeGridSource& wide = widened;
        const FakeGridSource narrow = wellGrid(3);
        struct Seen {
            QString status;
            QPageLayout::Orientation drawn;
        };
        for (const FakeGridSource* grid : {&wide, &narrow}) {
            PreviewRun run(*grid);
            Seen seen{};
            QString properties;
            run.open([&](TReportPreviewDialog& dialog) {
                seen = {dialog.statusText(), dialog.pageView()->pageLayout().orientation()};
                properties = dialog.propertiesText();
            });
            // In both cases the component's own setup stays portrait.
            QCOMPARE(run.printer.printer().pageLayout().orientation(), QPageLayout::Portrait);
            if (grid == &wide) {
                QCOMPARE(seen.drawn, QPageLayout::Landscape);
                QCOMPARE(seen.status, QStringLiteral("The columns do not fit across a portrait page: "
                                                     "this report is laid out in landscape."));
                QVERIFY2(properties.endsWith(QStringLiteral("landscape")), qPrintable(properties));

                // Printed, it is landscape too; the printer's setup stays.
                QTemporaryDir dir;
                QPrinter pdf(QPrinter::HighResolution);
                pdf.setOutputFormat(QPrinter::PdfFormat);
                // The PDF printer is given the portrait layout, so any landscape page must come
                // from the link.
                pdf.setPageLayout(run.printer.printer().pageLayout());
                pdf.setOutputFileName(dir.filePath(QStringLiteral("wide.pdf")));
                QVERIFY(run.printer.ComponentPrinterLink1.Print(pdf));
                // Printing does not change the layout of the printer it was given.
                QCOMPARE(pdf.pageLayout().orientation(), QPageLayout::Portrait);
                QProcess info;
                info.start(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("wide.pdf"))});
                QVERIFY(info.waitForFinished(60000));
                // Letter is 8.5 × 11 inches at 72 points per inch, so a landscape page reads 792 x
                // 612 pts.
                QVERIFY(info.readAllStandardOutput().contains("792 x 612 pts"));
            } else {
                QCOMPARE(seen.drawn, QPageLayout::Portrait);
                QCOMPARE(seen.status, QString());
            }
        }
    }

    void thePrintButtonShowsAPrinter()
    {
        const FakeGridSource grid = wellGrid(3);
        PreviewRun run(grid);
        QImage shown;
        run.open([&](TReportPreviewDialog& dialog) {
            // Converted to one pixel format so the image comparisons below are like for like.
            shown = dialog.printAction()->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        });
        QVERIFY(!shown.isNull());
        const QImage floppy =
            qApp->style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(shown != floppy);
        // Without a document-print theme icon the button must show the bundled printerIcon
        // exactly.
        if (!QIcon::hasThemeIcon(QStringLiteral("document-print")))
            QCOMPARE(shown, printerIcon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32));
    }

    // The preview's Properties button and its Print button tell the user
    // through the dialogs it is given: the report's properties under their
    // own title; a print that cannot be written as an error, a good one not
    // at all.
    void previewBoxesGoThroughTheDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("properties") << "Properties" << true << QStringList{"information"}
                                    << "Report Properties"
                                    << "Caption: Vantrel Report\nCreator: Vantrel Editor\nPages: 1\n"
                                       "Paper: Letter / ANSI A, portrait";
        // The output path points into a subfolder that does not exist, so writing the PDF fails.
        QTest::newRow("print failed") << "Print" << false << QStringList{"error"} << QString()
                                      << "The report could not be printed.";
        QTest::newRow("printed") << "Print" << true << QStringList{} << QString() << QString();
    }

    void previewBoxesGoThroughTheDialogs()
    {
        QFETCH(QString, button);
        QFETCH(bool, folderExists);
        QFETCH(QStringList, kinds);
        QFETCH(QString, title);
        QFETCH(QString, text);

        const FakeGridSource grid = wellGrid(3);
        PreviewRun run(grid);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(folderExists ? QStringLiteral("report.pdf")
                                                      : QStringLiteral("missing/report.pdf"));
        // Output goes to a PDF file, so the file size below shows whether anything was written.
        run.printer.printer().setOutputFormat(QPrinter::PdfFormat);
        run.printer.printer().setOutputFileName(pdf);

        bool printDialogAccepted = false;
        run.open([&](TReportPreviewDialog& dialog) {
            auto* bar = dialog.findChild<QToolBar*>();
            QAction* action = nullptr;
            // Toolbar actions are picked by their text.
            for (QAction* a : bar->actions())
                if (a->text() == button)
                    action = a;
            QVERIFY(action);
            // The system's print dialog comes first; it is taken as it stands.
            QTimer::singleShot(0, &dialog, [&] {
                if (auto* print = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                    printDialogAccepted = true;
                    print->accept();
                }
            });
            QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
        });

        QCOMPARE(run.dialogs.kinds(), kinds);
        QCOMPARE(printDialogAccepted, button == QLatin1String("Print"));
        if (!kinds.isEmpty()) {
            // Checked only when a box was expected, since constFirst needs one entry.
            QCOMPARE(run.dialogs.shown.constFirst().title, title);
            QCOMPARE(run.dialogs.shown.constFirst().text, text);
        }
        if (button == QLatin1String("Print"))
            QCOMPARE(QFileInfo(pdf).size() > 0, folderExists);
    }

    void aLinkWithoutSourcePrintsNothing()
    {
        // No source is set on the link.
        TComponentPrinter printer;
        QPrinter pdf(QPrinter::HighResolution);
        pdf.setOutputFormat(QPrinter::PdfFormat);
        // The output file sits in the system temp folder, so the test needs no temporary
        // directory.
        pdf.setOutputFileName(QDir::temp().filePath(QStringLiteral("vantrel-nosource.pdf")));
        QVERIFY(!printer.ComponentPrinterLink1.Print(pdf));
    }
};

QTEST_MAIN(TestComponentPrinter)
#include "test_component_printer.moc"
