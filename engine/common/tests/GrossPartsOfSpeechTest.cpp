/*
 * Checks the table that ties part-of-speech names to engine codes and begin and end markers, and
 * the two conversions built on it. Settings by name carry a start and a length, engine settings a
 * code, a start and an end. Lookup by name is case-sensitive and answers an unknown name with the
 * Group entry, code 0x0081, instead of failing.
 */
#include <gtest/gtest.h>

#include "engine/common/GrossPartsOfSpeech.h"
#include "engine/common/StandardTokenTypes.h"

namespace pennaro {
namespace {

TEST(GrossPartsOfSpeechTest, ThirteenNamesInTableOrder) {
    const std::u16string expected[] = {u"Noun",          u"Verb",
                                       u"Adjective",     u"Adverb",
                                       u"Auxiliary",     u"Conjunction",
                                       u"Group",         u"Noun Phrase",
                                       u"Verb Phrase",   u"Adjective Phrase",
                                       u"Adverb Phrase", u"Prepositional Phrase",
                                       u"Untranslated"};
    ASSERT_EQ(GrossPOSNames().size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(GrossPOSNames()[i].name, expected[i]);
    EXPECT_EQ(FindGrossPOSName(u"Prepositional Phrase").beginMarker, 61);
    EXPECT_EQ(FindGrossPOSName(u"Untranslated").endMarker, 64);
    EXPECT_EQ(FindGrossPOSName(u"Adverb Phrase").endMarker, TokenType::EndPOSAdverbPhrase);
    EXPECT_EQ(FindGrossPOSName(u"Noun").beginMarker, TokenType::POSNoun);
}

TEST(GrossPartsOfSpeechTest, NamesAreExact) {
    EXPECT_EQ(FindGrossPOSName(u"Noun").code, 0x0001);
    EXPECT_EQ(std::u16string(FindGrossPOSName(u"noun").name), u"Group");
    EXPECT_EQ(FindGrossPOSName(u"noun").code, 0x0081);
    EXPECT_EQ(FindGrossPOSName(u"").code, 0x0081);
}

// Six settings give three. The unknown "noun" is dropped, not turned into Group, and so is the
// start 70000. The two Verb settings give one entry ending at 65530 + 5 = 65535, the largest
// 16-bit value; 65530 + 10 would pass it.
TEST(GrossPartsOfSpeechTest, ToEngineSettings) {
    const std::vector<POSSetting> settings = {{0, 5, u"Noun Phrase"},  {0, 2, u"noun"},
                                              {3, 4, u"Untranslated"}, {70000, 3, u"Noun"},
                                              {65530, 10, u"Verb"},    {65530, 5, u"Verb"}};
    const std::vector<EnginePOSSetting> expected = {
        {0x0041, 0, 5}, {0x8000, 3, 7}, {0x0002, 65530, 65535}};
    EXPECT_EQ(ToEnginePOSSettings(settings), expected);
}

// 0x8000 is split off first and named Untranslated. The rest is matched as a whole value, not bit
// by bit: 0x0043 is one name, and 0x0082 gives none. The end 9 less the start 4 gives the length
// 5.
TEST(GrossPartsOfSpeechTest, FromEngineSettings) {
    struct Case {
        std::uint16_t code;
        std::vector<std::u16string> names;
    } cases[] = {
        {0x8001, {u"Untranslated", u"Noun"}},
        {0x8000, {u"Untranslated"}},
        {0x0082, {}},
        {0x0081, {u"Group"}},
        {0x0043, {u"Prepositional Phrase"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const std::vector<POSSetting> named = FromEnginePOSSettings({{c.code, 4, 9}});
        ASSERT_EQ(named.size(), c.names.size());
        for (std::size_t i = 0; i < named.size(); ++i) {
            EXPECT_EQ(named[i].name, c.names[i]);
            EXPECT_EQ(named[i].start, 4u);
            EXPECT_EQ(named[i].length, 5u);
        }
    }
}

}  // namespace
}  // namespace pennaro
