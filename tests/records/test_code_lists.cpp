/*
 * Checks the status and sheen code lists: the order of their codes, some exact descriptions, and
 * that each code fits its field, with status codes in upper case.
 */
#include "records/CodeLists.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Keeps only the code of each row, so a whole list can be compared in one EXPECT_EQ.
std::vector<std::string> codes(std::span<const CodeListRow> rows)
{
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.emplace_back(r.code);
    return out;
}

TEST(CodeLists, StatusInCodeOrderWithDescriptions)
{
    EXPECT_EQ(codes(statusCodes()), (std::vector<std::string>{"AB", "ACT", "DEST", "DRY", "INACT", "NOACC"}));
    EXPECT_STREQ(statusCodes()[1].description, "Groundwater well currently used for monitoring");
    EXPECT_STREQ(statusCodes()[2].description,
                 "Groundwater well has been properly and legally destroyed; no longer is conduit to the subsurface");
}

TEST(CodeLists, SheenHasEmptyCodeFirst)
{
    // The blank code is a real entry and comes before N and Y, so an empty Sheen is a listed
    // choice.
    EXPECT_EQ(codes(sheenCodes()), (std::vector<std::string>{"", "N", "Y"}));
    EXPECT_STREQ(sheenCodes()[0].description,
                 "May be left blank if well is not \"active\" status (i.e. no groundwater)");
}

TEST(CodeLists, CodesFitTheirFieldsAndAreUpperCase)
{
    for (const auto& r : statusCodes()) {
        EXPECT_LE(std::string(r.code).size(), 5u);
        // A code equal to its own toUpper has no lower-case ASCII letters; the width limits are 5
        // for status and 2 for sheen.
        EXPECT_EQ(QByteArray(r.code).toUpper(), QByteArray(r.code));
    }
    for (const auto& r : sheenCodes())
        EXPECT_LE(std::string(r.code).size(), 2u);
}
} // namespace
