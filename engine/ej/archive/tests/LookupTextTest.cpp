/*
 * Checks which bytes count as punctuation, and how StripForLookup rewrites a text in place and
 * reports how many characters it dropped at each end.
 */
#include "engine/ej/archive/LookupText.h"

#include <gtest/gtest.h>

namespace pennaro {
namespace {

TEST(LookupTextTest, PunctuationSetHasItsThirtyBytes) {
    int members = 0;
    // Goes through all 256 byte values, so an extra member would show in the count even if it is
    // missing from the lists below.
    for (int byte = 0; byte < 256; ++byte) members += IsLookupPunctuation(static_cast<unsigned char>(byte));
    // 30 listed, the question mark twice.
    EXPECT_EQ(members, 29);
    for (unsigned char c : std::string(".,?\"'<>{}()*&#`|[]\\/$@~-_=+^%")) EXPECT_TRUE(IsLookupPunctuation(c)) << c;
    for (unsigned char c : std::string("!:; aZ0\x81")) EXPECT_FALSE(IsLookupPunctuation(c)) << c;
}

TEST(LookupTextTest, StripForLookupCases) {
    // Quoted text loses its quotes and is upper-cased, while plain text gains quotes and keeps its
    // case. Spaces inside a dropped run are counted: "-- " before and " --" after the words give 3
    // and 3.
    const struct {
        const char* name;
        std::string text;
        std::string stripped;
        int lead;
        int trail;
    } rows[] = {
        {"quoted sentence keeps its period", "\"Hello.\"", "HELLO.", 1, 1},
        {"plain sentence is quoted", "Hello.", "\"Hello.\"", 0, 0},
        {"plain sentence loses other punctuation", "Hello??", "\"Hello\"", 0, 2},
        {"period after punctuation goes", "U.S.", "\"U.S\"", 0, 1},
        {"period as second character stays", "A.", "\"A.\"", 0, 0},
        {"outer white space is not counted", "  Hi there.  ", "\"Hi there.\"", 0, 0},
        {"leading run with spaces, trailing run with spaces", "-- hello,  world --", "HELLO, WORLD", 3, 3},
        {"punctuation only", "\"...\"", "", 5, 0},
        {"empty", "", "", 0, 0},
        // 0x95 0x5C is one character; its trail byte is no backslash.
        {"trail byte before a period", "\x95\x5C" "X.", "\"\x95\x5C" "X.\"", 0, 0},
        {"double-byte character before a period", "X\x95\x5C.", "\"X\x95\x5C.\"", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = row.text;
        // Starts from -1, so a count that is never written cannot pass in a row that expects 0.
        int lead = -1;
        int trail = -1;
        StripForLookup(text, lead, trail);
        EXPECT_EQ(text, row.stripped);
        EXPECT_EQ(lead, row.lead);
        EXPECT_EQ(trail, row.trail);
    }
}

}  // namespace
}  // namespace pennaro
