#pragma once
// The rows of the application menu's "Recent Documents" pane (the menu
// draws the heading): one row per shown entry with its accelerator, its name
// (full path as tooltip) and a pin. When the rows do not all fit, the newest
// and the pinned ones are shown.

#include <QColor>
#include <QList>
#include <QWidget>

class QToolButton;
class QVBoxLayout;
class TRecentFiles;

class TRecentDocumentsPane : public QWidget {
    Q_OBJECT
public:
    explicit TRecentDocumentsPane(TRecentFiles& list, QWidget* parent = nullptr);

    // Entry indexes of the rows shown, top to bottom (in list order).
    const QList<int>& shownEntries() const { return m_shown; }
    // How many rows fit in the pane's present height.
    int rowCapacity() const;

    // Which entries a pane with room for capacity rows shows.
    static QList<int> entriesToShow(const QList<bool>& pinned, int capacity);

    QSize sizeHint() const override;

    // The colour of the names and pins, for the background the pane sits on.
    void setTextColour(const QColor& colour);

signals:
    // An entry's name was clicked or its accelerator typed.
    void itemClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The accelerators also work while another control of the pane's
    // window (the application menu) has the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    int rowHeight() const;
    // True when the key was an accelerator of a shown entry (then clicked).
    bool clickAccelerator(const QKeyEvent& event);

    TRecentFiles& m_list;
    QVBoxLayout* m_rows;
    QColor m_textColour;
    QList<int> m_shown;
};
