#pragma once
// The record navigator under the grid: fifteen buttons, each enabled only
// when it can act, with a tooltip.

#include <QWidget>
#include <array>

class QToolButton;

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

signals:
    void clicked(TGridNavigator::Button button);

protected:
    void changeEvent(QEvent* event) override;

private:
    std::array<QToolButton*, kButtonCount> m_buttons{};
};
