#include "engine/je/vendor/lexicon/LatinSpelling.h"

#include <gtest/gtest.h>

#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"

namespace pennaro::je {
namespace {

using testing::Sjis;

TEST(LatinSpelling, SpellsKanaInHepburnLetters) {
    struct Case {
        const char* kana;
        const char* latin;
    };
    const Case cases[] = {
        {"タナカ", "tanaka"},     {"すし", "sushi"},       {"チーズ", "chiizu"},
        {"ツナミ", "tsunami"},    {"フジ", "fuji"},        {"キョウト", "kyouto"},
        {"シャツ", "shatsu"},     {"ジャム", "jamu"},      {"マッチ", "matchi"},
        {"ホッケー", "hokkee"},   {"コンピューター", "konpyuutaa"}, {"ヴァ", "vua"},
        {"漢字", ""},             {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LatinSpellingOfKana(Sjis(c.kana)), c.latin) << c.kana;
    EXPECT_EQ(NameSpellingOfKana(Sjis("サトウ")), "Satou");
}

TEST(LatinSpelling, TellsKanaTexts) {
    EXPECT_TRUE(IsKatakanaText(Sjis("コーヒー")));
    EXPECT_FALSE(IsKatakanaText(Sjis("こーひー")));
    EXPECT_TRUE(IsKanaText(Sjis("こーひー")));
    EXPECT_FALSE(IsKanaText(Sjis("珈琲")));
    EXPECT_FALSE(IsKatakanaText(""));
    EXPECT_FALSE(IsKatakanaText("AB"));
}

}  // namespace
}  // namespace pennaro::je
