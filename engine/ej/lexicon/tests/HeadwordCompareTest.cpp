#include <gtest/gtest.h>

#include <string>

#include "engine/ej/lexicon/HeadwordCompare.h"

namespace pennaro {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

struct CompareCase {
    std::string a;
    std::string b;
    int expected;
};

TEST(HeadwordCompare, FoldsAsciiCapitalsOnlyOutsideDoubleByteCharacters) {
    const CompareCase cases[] = {
        {"Apple", "apple", 0},
        {"APPLE", "apple", 0},
        {"abc", "abd", -1},
        {"ABC", "abd", -1},
        {"ab", "a", 1},
        {"", "", 0},
        {"", "a", -1},
        {"[", "a", -1},  // '[' sorts below the small letters, above the capitals
        {"Z", "[", 1},   // the capital is folded to 'z', above '['
        // Katakana A (0x83 0x41): the trail byte is compared exactly.
        {"\x83\x41", "\x83\x61", -1},
        {"\x83\x61", "\x83\x41", 1},
        {"\x83\x41", "\x83\x41", 0},
        // A lead byte of the second range (0xE0..0xFC).
        {"\xE0\x41", "\xE0\x61", -1},
        // After the double-byte character, folding applies again.
        {"\x83\x41" "A", "\x83\x41" "a", 0},
        // 0xA0 is no lead byte: the next byte is folded.
        {"\xA0" "A", "\xA0" "a", 0},
        // Unsigned bytes: a high byte sorts above ASCII.
        {"\xB1", "z", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sign(CompareHeadwords(c.a, c.b)), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(CompareHeadwords(c.b, c.a)), -c.expected) << c.b << " / " << c.a;
    }
}

}  // namespace
}  // namespace pennaro
