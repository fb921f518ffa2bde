/*
 * Holds the Japanese part-of-speech names to their positions and checks the mapping between
 * positions and numeric codes both ways. Zero means no code in one direction and is also the
 * position of the "<<BAD>>" entry in the other, so it serves as the answer for unknown input in
 * both.
 */
#include "engine/ej/data/JapaneseCategoryNames.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pennaro {
namespace {

// Returns the first position with this name. For an unknown name the -1 would map to code 0 and
// satisfy a row expecting 0, so the failure is recorded here.
int PositionOf(std::string_view name) {
    for (int index = 0; index < kJapaneseCategoryNameCount; ++index)
        if (name == GetJapaneseCategoryName(index)) return index;
    ADD_FAILURE() << "no Japanese part-of-speech name " << name;
    return -1;
}

// There are 269 names, at positions 0 to 268; the array holds a null after them.
TEST(JapaneseCategoryNames, TellingPositions) {
    const struct {
        int index;
        const char* name;
    } rows[] = {
        {0, "<<BAD>>"},
        {1, "<<UNKNOWN>>"},
        {2, "ADJ"},
        {221, "AuxFinal + ?Tns"},
        {248, "ADJ + Present @Past"},
        // A space, then "<", a full-width colon (0x81 0x46) and ">".
        {267, " <\x81\x46>"},
        {268, "S"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(std::string(GetJapaneseCategoryName(row.index)), row.name) << row.index;
    EXPECT_EQ(GetJapaneseCategoryName(269), nullptr);
    EXPECT_EQ(GetJapaneseCategoryName(-1), nullptr);
    EXPECT_EQ(JapaneseCategoryNames()[269], nullptr);
}

TEST(JapanesePOSCodes, CodeOfIndex) {
    const struct {
        const char* name;
        int code;
    } rows[] = {
        {"DUMMY_gawo", 2},                // holds DUMMY: counts as SUPPRESS
        {"DUMMY", 2},      {"Dummy", 0},  // case matters
        {"dummy", 0},      {"VCk", 34},          {"N", 11},
        {"ADV", 21},       {"ADJ", 101},         {"ADJDAdecn2", 113},
        {"NAzero", 174},   {"ADJTAtecik2", 173}, {"AuxWill", 2},  // the last row
        {"ADJTAcg", 0},                                           // listed name without a code row
        {"<<BAD>>", 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(JapanesePOSCodeOfIndex(PositionOf(row.name)), row.code) << row.name;
    EXPECT_EQ(JapanesePOSCodeOfIndex(-1), 0);
    EXPECT_EQ(JapanesePOSCodeOfIndex(kJapaneseCategoryNameCount), 0);
}

// Code 2 belongs to several names, such as DUMMY and AuxWill, so it has no single position to
// return and gives 0, as an unknown code does. Code 101 leads back to ADJ at position 2.
TEST(JapanesePOSCodes, IndexOfCode) {
    EXPECT_EQ(JapanesePOSIndexOfCode(2), 0);  // SUPPRESS comes first and is not listed
    EXPECT_EQ(JapanesePOSIndexOfCode(1), 0);  // OTHER is not listed either
    EXPECT_EQ(JapanesePOSIndexOfCode(34), PositionOf("VCk"));
    EXPECT_EQ(JapanesePOSIndexOfCode(101), 2);
    EXPECT_EQ(JapanesePOSIndexOfCode(174), PositionOf("NAzero"));
    EXPECT_EQ(JapanesePOSIndexOfCode(159), PositionOf("VADJvv"));
    EXPECT_EQ(JapanesePOSIndexOfCode(0), 0);
    EXPECT_EQ(JapanesePOSIndexOfCode(160), 0);
    EXPECT_EQ(JapanesePOSIndexOfCode(-1), 0);
}

TEST(JapanesePOSCodes, CodesAndPositionsRoundTrip) {
    for (int index = 0; index < kJapaneseCategoryNameCount; ++index) {
        const int code = JapanesePOSCodeOfIndex(index);
        // Code 0 means the name has no code, and the suppress code has no way back to a position.
        // Any other code must return to its own position, so two names sharing one would fail
        // here.
        if (code == 0 || code == kJapanesePOSSuppress) continue;
        EXPECT_EQ(JapanesePOSIndexOfCode(code), index) << GetJapaneseCategoryName(index);
    }
}

}  // namespace
}  // namespace pennaro
