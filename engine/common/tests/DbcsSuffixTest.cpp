#include "engine/common/DbcsSuffix.h"

#include <gtest/gtest.h>

#include <string>

namespace pennaro {
namespace {

// ア is 0x83 0x41: its trail byte is the ASCII letter A. ソ is 0x83 0x5C: its
// trail byte is the backslash.
struct SuffixCase {
    std::string text, suffix;
    int findSuffix;       // FindSuffixDbcs offset, -1 for none
    int findSuffixStart;  // FindSuffixStartDbcs offset, -1 for none
    bool endsWith, endsWithIgnoringCase;
};

int Offset(const char* found, const std::string& text) {
    return found == nullptr ? -1 : static_cast<int>(found - text.c_str());
}

TEST(DbcsSuffix, Table) {
    const SuffixCase cases[] = {
        {"walked", "ed", 4, 4, true, true},
        {"WALKED", "ed", -1, 4, false, true},
        {"walked", "", 6, 6, true, true},
        {"", "", 0, 0, true, true},
        {"ed", "walked", -1, -1, false, false},
        {"walked", "d", 5, 5, true, true},
        {"walked", "x", -1, 5, false, false},
        // A one-byte suffix equal to the trail byte of the last character.
        {"\x83\x41", "A", -1, -1, false, false},
        {"\x83\x41", "a", -1, -1, false, false},
        {"\x83\x5C", "\\", -1, -1, false, false},
        {"x\x83\x41", "A", -1, -1, false, false},
        // A Shift-JIS character before an ASCII suffix.
        {"\x83\x41" "B", "B", 2, 2, true, true},
        {"\x83\x41" "b", "B", -1, 2, false, true},
        {"\x83\x41" "ed", "ed", 2, 2, true, true},
        {"\x93\xFA\x96\x7B" "ing", "ing", 4, 4, true, true},
        // Longer suffixes are not checked for the boundary.
        {"\x83\x41" "B", "AB", -1, 1, true, true},
        {"\x83\x41" "B", "ab", -1, 1, false, true},
        // Double-byte suffixes.
        {"\x93\xFA\x96\x7B", "\x96\x7B", 2, 2, true, true},
        {"\x96\x7B\x96\x7B", "\x96\x7B", 2, 2, true, true},
        {"a\x96\x7B", "\x7B", -1, -1, false, false},
        // A lead byte at the very end stands alone.
        {"ab\x83", "\x83", 2, 2, true, true},
    };
    for (const SuffixCase& c : cases) {
        const char* text = c.text.c_str();
        const char* suffix = c.suffix.c_str();
        EXPECT_EQ(Offset(FindSuffixDbcs(text, suffix), c.text), c.findSuffix) << c.text << "|" << c.suffix;
        EXPECT_EQ(Offset(FindSuffixStartDbcs(text, suffix), c.text), c.findSuffixStart)
            << c.text << "|" << c.suffix;
        EXPECT_EQ(EndsWithDbcs(text, suffix), c.endsWith) << c.text << "|" << c.suffix;
        EXPECT_EQ(EndsWith(text, suffix), c.endsWith) << c.text << "|" << c.suffix;
        EXPECT_EQ(EndsWithIgnoringAsciiCase(text, suffix), c.endsWithIgnoringCase)
            << c.text << "|" << c.suffix;
    }
}

TEST(DbcsSuffix, LongTextsKeepTheirFullLength) {
    // 70000 bytes: more than a 16-bit count holds.
    std::string text(70000 - 3, 'a');
    text += "\x83\x41" "B";
    EXPECT_EQ(FindSuffixDbcs(text.c_str(), "B"), text.c_str() + text.size() - 1);
    EXPECT_EQ(FindSuffixDbcs(text.c_str(), "A"), nullptr);
    EXPECT_TRUE(EndsWithDbcs(text.c_str(), "B"));
    std::string odd(70001, 'a');
    odd += "\x83\x41";
    EXPECT_EQ(FindSuffixDbcs(odd.c_str(), "A"), nullptr);
    EXPECT_FALSE(EndsWithDbcs(odd.c_str(), "A"));
}

}  // namespace
}  // namespace pennaro
