/*
 * Serves the two fixed code lists as read-only spans over constant arrays. The arrays need no
 * copying or initialisation at run time.
 */
#include "records/CodeLists.h"

#include <array>

namespace {
// Kept sorted by code.
constexpr std::array<CodeListRow, 6> kStatus = {{
    {"AB", "Groundwater well is abandoned, but not yet destroyed"},
    {"ACT", "Groundwater well currently used for monitoring"},
    {"DEST", "Groundwater well has been properly and legally destroyed; no longer is conduit to the subsurface"},
    {"DRY", "Groundwater well is dry and cannot be sampled"},
    {"INACT", "Groundwater well is NOT included in groundwater monitoring program"},
    {"NOACC", "Presently no access to groundwater well"},
}};

// The empty code sorts before every other code, so it comes first and the list stays in code
// order.
constexpr std::array<CodeListRow, 3> kSheen = {{
    {"", "May be left blank if well is not \"active\" status (i.e. no groundwater)"},
    {"N", "No sheen"},
    {"Y", "Yes, sheen is present"},
}};
} // namespace

std::span<const CodeListRow> statusCodes()
{
    return kStatus;
}

std::span<const CodeListRow> sheenCodes()
{
    return kSheen;
}
