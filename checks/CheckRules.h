#pragma once
// The checks a deliverable goes through before it leaves the office: what a
// reviewer of groundwater data would send back although every record passed
// the table's own rules. Each rule has an id, a severity and the field it
// points at; a record has at most one problem per rule and field (a slot).

#include <QByteArray>
#include <array>
#include <cstdint>
#include <span>

enum class TCheckSeverity : std::uint8_t { Error, Warning };

enum class TCheckRule : std::uint8_t {
    Duplicate,
    FutureDate,
    DtwBelowBottom,
    ProductBelowWater,
    NegativeDepth,
    UnknownStatus,
    UnknownSheen,
    ActiveWithoutDtw,
    PaddedText,
    OldDate,
};

struct TCheckRuleInfo {
    TCheckRule rule;
    const char* id;
    TCheckSeverity severity;
    const char* finds; // one line for help texts and the CLI's usage
};

// Every rule, in the order above.
std::span<const TCheckRuleInfo> checkRules();
const TCheckRuleInfo& ruleInfo(TCheckRule rule);
const char* severityName(TCheckSeverity severity); // "error", "warning"

// A rule at one field. A record's problems are a bit mask over these slots.
struct TCheckSlot {
    TCheckRule rule;
    int field; // WellFieldIndex
};
inline constexpr int kCheckSlotCount = 13;
using TProblemMask = std::uint16_t;
static_assert(kCheckSlotCount <= 16, "the mask holds one bit per slot");

std::span<const TCheckSlot, kCheckSlotCount> checkSlots();
inline TCheckSeverity slotSeverity(int slot) { return ruleInfo(checkSlots()[static_cast<size_t>(slot)].rule).severity; }
// The slots of error rules; the others are warnings.
TProblemMask errorSlots();
// The slot of rule at field; -1 when the rule does not look at that field.
int slotOf(TCheckRule rule, int field);

// The slots by name, for tests and the CLI: "negative-depth/DTW".
QByteArray slotName(int slot);
