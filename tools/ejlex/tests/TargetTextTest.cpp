#include "tools/ejlex/TargetText.h"

#include <gtest/gtest.h>

#include "tools/ejlex/tests/Cp932.h"

namespace pennaro {
namespace {

using testing::Sjis;
using testing::Utf8;

struct TargetCase {
    const char* word;
    const char* japanesePOS;
    const char* target;  // nullptr: refused
};

TEST(TargetText, StemNotationOfEachClass) {
    const TargetCase cases[] = {
        {"書く", "VCk", "書k"},
        {"見る", "VV", "見"},
        {"食べる", "VV", "食be"},
        {"勉強する", "Vsu", "勉強su"},
        {"買う", "VCw", "買w"},
        {"問う", "VCww", "問w"},
        {"行く", "VCik", "行k"},
        {"くる", "Vku", "ku"},
        {"信ずる", "Vzu", "信zu"},
        {"愛する", "Vsus", "愛s"},
        {"待つ", "VCt", "待t"},
        {"話す", "VCs", "話s"},
        {"高い", "ADJ", "高"},
        {"美しい", "ADJ", "美si"},
        {"静か", "NAna", "静ka"},
        {"きゃく", "N", "kyaku"},
        {"ちょっと", "ADV", "tyoQto"},
        {"コンピューター", "N", "コンピューター"},
        {"お茶", "N", "o茶"},
        // Words that do not end as their class requires.
        {"書く", "VV", nullptr},
        {"見る", "VCk", nullptr},
        {"勉強", "Vsu", nullptr},
        {"静か", "ADJ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.japanesePOS);
        auto cls = JapaneseWordClassOf(c.japanesePOS);
        ASSERT_TRUE(cls);
        auto target = TargetTextOf(Sjis(c.word), *cls);
        if (!c.target) {
            EXPECT_FALSE(target) << Utf8(*target);
            continue;
        }
        ASSERT_TRUE(target);
        EXPECT_EQ(Utf8(*target), c.target);
        EXPECT_EQ(Utf8(WordOfTargetText(*target, *cls)), c.word);
    }
}

TEST(TargetText, KatakanaLongVowelStaysAndDigraphsAreRead) {
    EXPECT_EQ(Utf8(HiraganaToRomaji(Sjis("すげー"))), "suge\xe3\x83\xbc");  // ー kept, never ":"
    EXPECT_EQ(Utf8(HiraganaToRomaji(Sjis("しゃしん"))), "syasiN");
    EXPECT_EQ(Utf8(HiraganaToRomaji(Sjis("Ａきゃ"))),
              "Ａkya");  // full-width letters are not hiragana
}

TEST(TargetText, ClassesOfTheConjugationTables) {
    auto vcik = JapaneseWordClassOf("VCik");
    ASSERT_TRUE(vcik);
    EXPECT_TRUE(vcik->conjugates);
    EXPECT_EQ(vcik->ending, "k");
    EXPECT_EQ(vcik->suffix, "u");
    EXPECT_EQ(vcik->targetPOS, JapaneseCategoryIndexOfName("VCik"));
    auto noun = JapaneseWordClassOf("N");
    ASSERT_TRUE(noun);
    EXPECT_FALSE(noun->conjugates);
    EXPECT_FALSE(JapaneseWordClassOf("NoSuchName"));
}

}  // namespace
}  // namespace pennaro
