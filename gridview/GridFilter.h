#pragma once
// The grid's filter: conditions on columns combined with and/or, and the
// compiled form that tests a stored record without copying it.

#include "gridview/GridCompare.h"

#include <QByteArray>
#include <vector>

class RegionalSettings;

enum class TFilterOperator { Equals, NotEquals, Less, Greater, Contains, BeginsWith, IsBlank, IsNotBlank };

struct TFilterCondition {
    int field = 0;
    TFilterOperator op = TFilterOperator::Equals;
    QByteArray value; // Windows-1252, as typed; unused by the blank tests

    friend bool operator==(const TFilterCondition&, const TFilterCondition&) = default;
};

struct TGridFilter {
    enum class Combine { And, Or };
    Combine combine = Combine::And;
    std::vector<TFilterCondition> conditions;
    // Switched off, the filter is kept but lets every record pass.
    bool enabled = true;

    bool isActive() const { return enabled && !conditions.empty(); }
    // One line for the filter bar, columns named by their alternate captions:
    // (Status = 'ACT') and (Depth to Water > 10)
    QByteArray description() const;

    friend bool operator==(const TGridFilter&, const TGridFilter&) = default;
};

// Name of an operator as the filter bar and the filter dialog show it.
QByteArray filterOperatorText(TFilterOperator op);

class TFilterMatcher {
public:
    // Converts the typed values once: a date or depth condition takes its
    // value in the user's regional form. Raises EVantrelError with the
    // table's own conversion message when a value does not convert.
    TFilterMatcher(const TGridFilter& filter, const RegionalSettings& regional);

    bool passesAll() const { return m_conditions.empty(); }
    bool matches(const TWellTable& table, int row) const;

private:
    struct Compiled {
        int field;
        TFilterOperator op;
        QByteArray folded; // the value in upper case, for text tests
        TGridValue typed;  // number or date when compared as such
        bool byValue;      // compare typed values, not display texts
    };
    bool test(const Compiled& c, const TGridValue& value) const;
    // A date or measurement as the grid shows it.
    QByteArray displayText(const TGridValue& value) const;

    std::vector<Compiled> m_conditions;
    bool m_any = false;
    const RegionalSettings* m_regional;
};
