/*
 * Installs one delegate on each editable column of the well grid and reopens a cell whose value
 * the model refused. Columns are found from fields through the model's field-to-column mapping,
 * and every delegate is a child of the grid widget. Both pick list delegates are built from lists
 * held by this object. When the model reports a refused value, offerAgain reopens that cell's
 * editor on the next event loop pass, with the refused text in it.
 */
#include "ui/GridEditors.h"

#include "records/CodeLists.h"
#include "records/RegionalSettings.h"
#include "records/WellRecord.h"
#include "ui/GridDelegates.h"
#include "ui/WellGridModel.h"
#include "ui/WellGridView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

TGridEditors::TGridEditors(TWellGridView& view, TWellGridModel& model, const RegionalSettings& regional, QWidget& grid)
    : QObject(&grid)
    , m_view(view)
{
    const auto setDelegate = [this](int field, QAbstractItemDelegate* d) {
        m_view.setItemDelegateForColumn(TWellGridModel::columnOfField(field), d);
    };
    QWidget* owner = &grid;
    // Pick list and description cells are capped at the field size in kWellFields.
    setDelegate(fiGlobal_ID, new TPickListDelegate(m_globalIds, kWellFields[fiGlobal_ID].size, owner));
    setDelegate(fiField_Pt_Name, new TPickListDelegate(m_fieldPtNames, kWellFields[fiField_Pt_Name].size, owner));
    setDelegate(fiStatus, new TLookupDelegate(statusCodes(), owner));
    setDelegate(fiSheen, new TLookupDelegate(sheenCodes(), owner));
    setDelegate(fiGW_Meas_Date, new TDateDelegate(regional, owner));
    // The depth fields pass 0, so their text editors have no length cap.
    for (int f : {fiDTFProd, fiDTW, fiRiser_Ht, fiTot_Depth})
        setDelegate(f, new TTextDelegate(0, owner));
    setDelegate(fiGW_Meas_Desc, new TTextDelegate(kWellFields[fiGW_Meas_Desc].size, owner));

    connect(&model, &TWellGridModel::valueRefused, this, &TGridEditors::offerAgain);
}

void TGridEditors::offerAgain(const QModelIndex& index, const QVariant& value)
{
    // A persistent index still finds the cell if rows move before the timer fires, and turns
    // invalid if the row is gone.
    const QPersistentModelIndex target = index;
    QTimer::singleShot(0, this, [this, target, value] {
        if (!target.isValid())
            return;
        m_view.setCurrentIndex(target);
        // A refused date value only makes the cell current. If the editor cannot be opened,
        // nothing more happens.
        if (value.typeId() == QMetaType::QDate || !m_view.edit(target, QAbstractItemView::AllEditTriggers, nullptr))
            return;
        // The editor just opened holds the cell's stored value, so it is given the refused text
        // for the user to correct.
        QWidget* editor = m_view.indexWidget(target);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(value.toString());
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setEditText(value.toString());
    });
}
