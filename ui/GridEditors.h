#pragma once
// The well grid's cell editors, one kind per column (pick lists, code
// lists, dates, text), and a value the table refused offered again in its
// cell as it was typed.

#include "ui/PickList.h"

#include <QObject>
#include <memory>

class QWidget;
class RegionalSettings;
class TWellGridModel;
class TWellGridView;

class TGridEditors : public QObject {
    Q_OBJECT
public:
    // The editors belong to grid, whose child this becomes.
    TGridEditors(TWellGridView& view, TWellGridModel& model, const RegionalSettings& regional, QWidget& grid);

    // Shared with the editors of their columns.
    TPickList& globalIds() { return *m_globalIds; }
    TPickList& fieldPtNames() { return *m_fieldPtNames; }

private:
    void offerAgain(const QModelIndex& index, const QVariant& value);

    TWellGridView& m_view;
    std::shared_ptr<TPickList> m_globalIds = std::make_shared<TPickList>();
    std::shared_ptr<TPickList> m_fieldPtNames = std::make_shared<TPickList>();
};
