#pragma once
// The bar under the grid that shows the active filter, switches it off and
// on, and clears it; shown while a filter is set.

#include <QWidget>

class QCheckBox;
class QLabel;
class QToolButton;
struct TGridFilter;

class TFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit TFilterBar(QWidget* parent = nullptr);

    void showFilter(const TGridFilter& filter);
    QCheckBox* enabledBox() const { return m_enabled; }
    QLabel* textLabel() const { return m_text; }
    QToolButton* clearButton() const { return m_clear; }

signals:
    void enabledToggled(bool enabled);
    void clearRequested();
    void customizeRequested();

private:
    QCheckBox* m_enabled;
    QLabel* m_text;
    QToolButton* m_clear;
    QToolButton* m_customize;
};
