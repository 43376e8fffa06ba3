/*
 * Holds the fixed tables behind the checks: each rule's id, severity and help line, and the slots
 * that pair a rule with the field it flags. A slot's position in kSlots is its bit in a record's
 * problem mask, so the error mask, slot lookups and slot names all come from these two tables.
 */
#include "checks/CheckRules.h"

#include "records/WellRecord.h"

namespace {
// Entries follow the enum's order, because ruleInfo indexes this array by the rule's value.
constexpr std::array<TCheckRuleInfo, 10> kRules = {{
    {TCheckRule::Duplicate, "duplicate", TCheckSeverity::Error,
     "the same Global_ID, Field_Pt_Name and GW_Meas_Date as an earlier record (case and end blanks ignored)"},
    {TCheckRule::FutureDate, "future-date", TCheckSeverity::Error, "GW_Meas_Date after today"},
    {TCheckRule::DtwBelowBottom, "dtw-below-bottom", TCheckSeverity::Error, "DTW greater than Tot_Depth"},
    {TCheckRule::ProductBelowWater, "product-below-water", TCheckSeverity::Warning, "DTFProd greater than DTW"},
    {TCheckRule::NegativeDepth, "negative-depth", TCheckSeverity::Warning, "DTFProd, DTW or Tot_Depth below zero"},
    {TCheckRule::UnknownStatus, "unknown-status", TCheckSeverity::Error, "a Status that is not a code of the Status list"},
    {TCheckRule::UnknownSheen, "unknown-sheen", TCheckSeverity::Error,
     "a non-empty Sheen that is not a code of the Sheen list"},
    {TCheckRule::ActiveWithoutDtw, "active-without-dtw", TCheckSeverity::Warning, "Status ACT with no DTW"},
    {TCheckRule::PaddedText, "padded-text", TCheckSeverity::Warning,
     "Global_ID or Field_Pt_Name with a blank at either end"},
    {TCheckRule::OldDate, "old-date", TCheckSeverity::Warning, "GW_Meas_Date more than 100 years before today"},
}};

// Array order is bit order in TProblemMask, with Duplicate at slot 0; a rule that looks at several
// fields, such as negative-depth, takes one slot per field.
constexpr std::array<TCheckSlot, kCheckSlotCount> kSlots = {{
    {TCheckRule::Duplicate, fiGlobal_ID},
    {TCheckRule::FutureDate, fiGW_Meas_Date},
    {TCheckRule::DtwBelowBottom, fiDTW},
    {TCheckRule::ProductBelowWater, fiDTFProd},
    {TCheckRule::NegativeDepth, fiDTFProd},
    {TCheckRule::NegativeDepth, fiDTW},
    {TCheckRule::NegativeDepth, fiTot_Depth},
    {TCheckRule::UnknownStatus, fiStatus},
    {TCheckRule::UnknownSheen, fiSheen},
    {TCheckRule::ActiveWithoutDtw, fiDTW},
    {TCheckRule::PaddedText, fiGlobal_ID},
    {TCheckRule::PaddedText, fiField_Pt_Name},
    {TCheckRule::OldDate, fiGW_Meas_Date},
}};
} // namespace

std::span<const TCheckRuleInfo> checkRules()
{
    return kRules;
}

const TCheckRuleInfo& ruleInfo(TCheckRule rule)
{
    return kRules[static_cast<size_t>(rule)];
}

const char* severityName(TCheckSeverity severity)
{
    return severity == TCheckSeverity::Error ? "error" : "warning";
}

std::span<const TCheckSlot, kCheckSlotCount> checkSlots()
{
    return kSlots;
}

TProblemMask errorSlots()
{
    // Built on the first call; the error rules sit at slots 0, 1, 2, 7 and 8, giving 0x187.
    static const TProblemMask mask = [] {
        TProblemMask m = 0;
        for (int s = 0; s < kCheckSlotCount; ++s)
            if (slotSeverity(s) == TCheckSeverity::Error)
                m = static_cast<TProblemMask>(m | (1u << s));
        return m;
    }();
    return mask;
}

int slotOf(TCheckRule rule, int field)
{
    for (int s = 0; s < kCheckSlotCount; ++s)
        if (kSlots[static_cast<size_t>(s)].rule == rule && kSlots[static_cast<size_t>(s)].field == field)
            return s;
    return -1;
}

QByteArray slotName(int slot)
{
    // slot must lie in 0..kCheckSlotCount-1, since it indexes directly; slot 5 gives the
    // negative-depth id, a slash and fiDTW's name.
    const TCheckSlot& s = kSlots[static_cast<size_t>(slot)];
    return QByteArray(ruleInfo(s.rule).id) + '/' + kWellFields[static_cast<size_t>(s.field)].name;
}
