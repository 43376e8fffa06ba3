#pragma once
// The record navigator under the grid: fifteen buttons, each enabled only
// when it can act, with a tooltip.

#include <QWidget>
#include <array>

class QToolButton;

// Where the grid stands, as far as the navigator's buttons depend on it.
struct TNavigatorSituation {
    int rows = 0;              // the grid's rows
    int firstRow = 0;          // 1 when the new item row leads them
    int row = -1;              // the current row; -1 for none
    bool onRecord = false;     // the current row shows a record
    bool active = false;       // the table is open
    bool pending = false;      // a record is being edited or inserted
    bool inserting = false;    // a record is being inserted
    bool bookmarkFound = false; // the saved bookmark's record is still there
};

class TGridNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button {
        First,
        PriorPage,
        Prior,
        Next,
        NextPage,
        Last,
        Insert,
        Delete,
        Edit,
        Post,
        Cancel,
        Refresh,
        SaveBookmark,
        GotoBookmark,
        Filter,
        kButtonCount
    };

    explicit TGridNavigator(QWidget* parent = nullptr);

    QToolButton* button(Button b) const { return m_buttons[static_cast<size_t>(b)]; }
    void setEnabled(Button b, bool enabled);
    static QString hint(Button b);
    // Which buttons can act in a situation, by Button.
    static std::array<bool, kButtonCount> enabling(const TNavigatorSituation& s);
    void setEnabling(const std::array<bool, kButtonCount>& enabled);

signals:
    void clicked(TGridNavigator::Button button);

protected:
    void changeEvent(QEvent* event) override;

private:
    std::array<QToolButton*, kButtonCount> m_buttons{};
};
