/*
 * Builds the filter bar as one row: a clear button, an on/off check box, a description label and a
 * Customize button. Their clicks and toggles are passed on as the bar's own signals. showFilter
 * refreshes the bar from a TGridFilter without raising those signals.
 */
#include "ui/FilterBar.h"

#include "gridview/GridFilter.h"
#include "records/Cp1252.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

TFilterBar::TFilterBar(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::AlternateBase);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    m_clear = new QToolButton(this);
    m_clear->setText(QStringLiteral("\u00D7"));
    m_clear->setToolTip(tr("Clear the filter"));
    m_clear->setAutoRaise(true);
    m_enabled = new QCheckBox(this);
    m_enabled->setToolTip(tr("Switch the filter off and on"));
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_customize = new QToolButton(this);
    m_customize->setText(tr("Customize..."));
    m_customize->setAutoRaise(true);
    layout->addWidget(m_clear);
    layout->addWidget(m_enabled);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_customize);
    connect(m_clear, &QToolButton::clicked, this, &TFilterBar::clearRequested);
    connect(m_enabled, &QCheckBox::toggled, this, &TFilterBar::enabledToggled);
    connect(m_customize, &QToolButton::clicked, this, &TFilterBar::customizeRequested);
}

void TFilterBar::showFilter(const TGridFilter& filter)
{
    // The bar hides whenever the filter has no conditions, whether or not the filter is switched
    // on.
    setVisible(!filter.conditions.empty());
    // Blocking the check box keeps setChecked from emitting enabledToggled, so refreshing the bar
    // is not taken for the user switching the filter.
    const QSignalBlocker block(m_enabled);
    m_enabled->setChecked(filter.enabled);
    m_text->setText(cp1252::toUnicode(filter.description()));
}
