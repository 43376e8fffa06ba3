/*
 * Shows a list of columns as checkable items, each carrying its logical index in the item's user
 * data, and reads them back as Column values with the ticks the user set. The constructor fills
 * and sizes the list so every caption and row fits. columns() returns the items in list order.
 */
#include "ui/ColumnChooser.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

TColumnChooserDialog::TColumnChooserDialog(const std::vector<Column>& columns, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this))
{
    setWindowTitle(tr("Customize"));
    auto* layout = new QVBoxLayout(this);
    for (const Column& c : columns) {
        auto* item = new QListWidgetItem(c.caption, m_list);
        // The logical index rides in Qt::UserRole so that columns() can hand it back unchanged.
        item->setData(Qt::UserRole, c.logicalIndex);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    // Every caption shows whole, and every column without scrolling.
    m_list->setObjectName(QStringLiteral("columnList"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int frame = 2 * m_list->frameWidth();
    m_list->setMinimumWidth(m_list->sizeHintForColumn(0) + frame + 8);
    // The height is the first row's height times the row count plus the frame. For example, 10
    // rows of 20 pixels with a 1-pixel frame give 200 + 2 + 2 = 204.
    m_list->setMinimumHeight(m_list->sizeHintForRow(0) * m_list->count() + frame + 2);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::vector<TColumnChooserDialog::Column> TColumnChooserDialog::columns() const
{
    std::vector<Column> out;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        out.push_back({item->text(), item->data(Qt::UserRole).toInt(), item->checkState() == Qt::Checked});
    }
    return out;
}
