#pragma once
// The print component of the main window and its one report link, which
// renders the grid. The printer keeps its page setup for the whole run, so a
// change made in one preview holds for the next.

#include "output/GridSource.h"

#include <QObject>
#include <QPrinter>
#include <memory>

class IUserDialogs;
class QWidget;

// A report of the grid: which rows to draw and how to paint them on a device.
class TGridReportLink {
public:
    void setSource(const IGridSource* source) { m_source = source; }
    const IGridSource* Source() const { return m_source; }
    // Paints pages first..last (0-based; -1 for the last) onto the device.
    bool Print(QPagedPaintDevice& device, int first = 0, int last = -1) const;

private:
    const IGridSource* m_source = nullptr;
};

class TComponentPrinter : public QObject {
    Q_OBJECT
public:
    explicit TComponentPrinter(QObject* parent = nullptr);
    ~TComponentPrinter() override;

    TGridReportLink ComponentPrinterLink1;
    TGridReportLink* CurrentLink = &ComponentPrinterLink1;

    QPrinter& printer() { return *m_printer; }

    // Opens the current link's print preview, modal; returns when it closes.
    // The preview's boxes go through dialogs.
    void Preview(QWidget* parent, IUserDialogs& dialogs);

signals:
    // The preview dialog exists and is about to run (tests look at it here).
    void previewOpened(QWidget* dialog);

private:
    std::unique_ptr<QPrinter> m_printer;
};
