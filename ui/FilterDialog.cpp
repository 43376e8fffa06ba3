/*
 * Builds a dialog of condition rows under an and/or choice; each row has a column box, an operator
 * box, a value field and a remove button. setFilter rebuilds the rows from a TGridFilter, and
 * filter() reads them back into a new one in row order. Between those two calls the widgets are
 * the only store of the conditions.
 */
#include "ui/FilterDialog.h"

#include "gridview/ColumnLayout.h"
#include "records/Cp1252.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The operator box lists these in this order; each item's data is the enum value cast to int,
// which filter() casts back.
constexpr TFilterOperator kOperators[] = {
    TFilterOperator::Equals,   TFilterOperator::NotEquals,  TFilterOperator::Less,    TFilterOperator::Greater,
    TFilterOperator::Contains, TFilterOperator::BeginsWith, TFilterOperator::IsBlank, TFilterOperator::IsNotBlank,
};

QString operatorName(TFilterOperator op)
{
    switch (op) {
    case TFilterOperator::Equals: return QObject::tr("equals");
    case TFilterOperator::NotEquals: return QObject::tr("does not equal");
    case TFilterOperator::Less: return QObject::tr("is less than");
    case TFilterOperator::Greater: return QObject::tr("is greater than");
    case TFilterOperator::Contains: return QObject::tr("contains");
    case TFilterOperator::BeginsWith: return QObject::tr("begins with");
    case TFilterOperator::IsBlank: return QObject::tr("is blank");
    case TFilterOperator::IsNotBlank: return QObject::tr("is not blank");
    }
    // Reached only for a value outside the listed operators, and gives an empty name.
    return {};
}
} // namespace

TFilterDialog::TFilterDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Filter"));
    auto* layout = new QVBoxLayout(this);
    auto* combine = new QHBoxLayout;
    combine->addWidget(new QLabel(tr("Show the records that meet"), this));
    m_and = new QRadioButton(tr("all of the conditions (and)"), this);
    m_or = new QRadioButton(tr("any of the conditions (or)"), this);
    m_and->setChecked(true);
    combine->addWidget(m_and);
    combine->addWidget(m_or);
    combine->addStretch();
    layout->addLayout(combine);
    m_conditions = new QVBoxLayout;
    layout->addLayout(m_conditions);
    auto* add = new QPushButton(tr("Add Condition"), this);
    // A lambda is used because clicked passes a bool that addCondition's TFilterCondition
    // parameter cannot take; each click adds a row with a default condition.
    connect(add, &QPushButton::clicked, this, [this] { addCondition(); });
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(add);
    addRow->addStretch();
    layout->addLayout(addRow);
    layout->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(560, 240);
}

void TFilterDialog::addCondition(const TFilterCondition& condition)
{
    auto* rowWidget = new QWidget(this);
    auto* h = new QHBoxLayout(rowWidget);
    h->setContentsMargins(0, 0, 0, 0);
    auto* column = new QComboBox(rowWidget);
    // Columns come from TColumnLayout::startup(), and each item carries its field number as data.
    const TColumnLayout columns = TColumnLayout::startup();
    for (const TGridColumn& c : columns.columns())
        column->addItem(QString::fromLatin1(c.alternateCaption), c.field);
    // findData gives -1 when the condition's field is not in the list, and std::max then selects
    // the first column; the operator box below does the same.
    column->setCurrentIndex(std::max(0, column->findData(condition.field)));
    auto* op = new QComboBox(rowWidget);
    for (TFilterOperator o : kOperators)
        op->addItem(operatorName(o), static_cast<int>(o));
    op->setCurrentIndex(std::max(0, op->findData(static_cast<int>(condition.op))));
    auto* value = new QLineEdit(cp1252::toUnicode(condition.value), rowWidget);
    // The test reads the operator box at call time, so it follows later choices; the blank tests
    // take no value, so the field is disabled for them.
    const auto blankTest = [op] {
        const auto o = static_cast<TFilterOperator>(op->currentData().toInt());
        return o == TFilterOperator::IsBlank || o == TFilterOperator::IsNotBlank;
    };
    value->setEnabled(!blankTest());
    connect(op, &QComboBox::currentIndexChanged, value, [value, blankTest] { value->setEnabled(!blankTest()); });
    auto* remove = new QToolButton(rowWidget);
    remove->setText(QStringLiteral("\u00D7"));
    remove->setToolTip(tr("Remove this condition"));
    // Capturing the row widget lets removeCondition find its entry in m_rows.
    connect(remove, &QToolButton::clicked, this, [this, rowWidget] { removeCondition(rowWidget); });
    h->addWidget(column, 3);
    h->addWidget(op, 2);
    h->addWidget(value, 3);
    h->addWidget(remove);
    m_conditions->addWidget(rowWidget);
    m_rows.push_back({rowWidget, column, op, value});
}

// The entry leaves m_rows at once, so filter() no longer reads it. The widget is only scheduled
// for deletion, because this runs inside the clicked signal of the row's own remove button.
void TFilterDialog::removeCondition(QWidget* rowWidget)
{
    for (auto it = m_rows.begin(); it != m_rows.end(); ++it) {
        if (it->widget == rowWidget) {
            m_rows.erase(it);
            break;
        }
    }
    rowWidget->deleteLater();
}

void TFilterDialog::setFilter(const TGridFilter& filter)
{
    // Rows are deleted at once here, taking their child boxes with them, before the new conditions
    // are added.
    for (const Row& r : m_rows)
        delete r.widget;
    m_rows.clear();
    (filter.combine == TGridFilter::Combine::Or ? m_or : m_and)->setChecked(true);
    for (const TFilterCondition& c : filter.conditions)
        addCondition(c);
    // An empty filter still gets one blank row to start from.
    if (filter.conditions.empty())
        addCondition();
    m_enabled = filter.enabled;
}

TGridFilter TFilterDialog::filter() const
{
    TGridFilter f;
    f.combine = m_or->isChecked() ? TGridFilter::Combine::Or : TGridFilter::Combine::And;
    f.enabled = true;
    for (const Row& r : m_rows) {
        TFilterCondition c;
        c.field = r.column->currentData().toInt();
        c.op = static_cast<TFilterOperator>(r.op->currentData().toInt());
        // A value is kept only for operators that compare against one; the blank tests leave the
        // condition's value default-constructed.
        if (c.op != TFilterOperator::IsBlank && c.op != TFilterOperator::IsNotBlank)
            c.value = cp1252::fromUnicode(r.value->text());
        f.conditions.push_back(c);
    }
    return f;
}
