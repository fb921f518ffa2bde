#include "engine/je/vendor/lexicon/DictionaryQueries.h"

#include <gtest/gtest.h>

#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"

namespace pennaro::je {
namespace {

using testing::SampleDictionaries;
using testing::Sjis;
using testing::Utf8;

std::vector<std::string> Utf8All(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(Utf8(t));
    return out;
}

TEST(DictionaryQueries, ConjugationClassesAndRowsOfKnownWords) {
    struct Case {
        const char* word;
        std::vector<std::string> classes;
        const char* rowPartOfSpeech;
        const char* firstTranslation;
    };
    const Case cases[] = {
        {"読む", {"五段活用動詞"}, "五段動詞", "read"},
        {"食べる", {"一段活用動詞"}, "下一段動詞", "eat"},
        {"起きる", {"一段活用動詞"}, "上一段動詞", "get up"},
        {"勉強する", {"さ行変格活用動詞"}, "サ変動詞", "study"},
        {"来る", {"か行変格活用動詞"}, "カ変動詞", "come"},
        {"高い", {"形容詞"}, "形容詞", "high"},
        {"静か", {"形容動詞"}, "形容動詞", "quiet"},
        {"ゆっくり", {"副詞"}, "副詞", "slowly"},
        {"勉強", {"さ行変格活用動詞"}, "サ変名詞", "study"},
        {"学生", {}, "名詞", "student"},
        {"ジョン", {}, "名詞", "John"},
        {"ユキ", {}, "固有名詞", "Yuki"},
        {"枚", {}, "接尾助数詞", "counter for flat things"},
        {"この", {}, "連体詞", "this"},
        {"しかし", {}, "接続詞", "however"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8All(ConjugationCandidates(SampleDictionaries(), Sjis(c.word))), c.classes)
            << c.word;
        auto rows = ShowEntries(SampleDictionaries(), Sjis(c.word));
        ASSERT_FALSE(rows.empty()) << c.word;
        EXPECT_EQ(Utf8(rows[0].headword), c.word);
        EXPECT_EQ(Utf8(rows[0].partOfSpeech), c.rowPartOfSpeech) << c.word;
        ASSERT_FALSE(rows[0].translations.empty()) << c.word;
        EXPECT_EQ(rows[0].translations[0].text, c.firstTranslation) << c.word;
        for (const auto& row : rows)
            for (const auto& t : row.translations) EXPECT_EQ(t.code, "c") << c.word;
    }
}

TEST(DictionaryQueries, UnknownWordsTakeTheClassesOfTheirEnding) {
    struct Case {
        const char* word;
        std::vector<std::string> classes;
    };
    const Case cases[] = {
        {"ぷにる", {"五段活用動詞", "一段活用動詞"}},
        {"ぽよむ", {"五段活用動詞"}},
        {"ぽよぐ", {"五段活用動詞"}},
        {"ぽよぶ", {"五段活用動詞"}},
        {"ぽよする", {"さ行変格活用動詞"}},
        {"ふわい", {"形容詞"}},
        {"ふわだ", {"形容動詞"}},
        {"ふわな", {"形容動詞"}},
        {"ふわ", {}},
        {"ＸＹＺ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8All(ConjugationCandidates(SampleDictionaries(), Sjis(c.word))), c.classes)
            << c.word;
        EXPECT_TRUE(ShowEntries(SampleDictionaries(), Sjis(c.word)).empty()) << c.word;
    }
    // Without any dictionary every word goes by its ending.
    const JeDictionaries none;
    EXPECT_EQ(Utf8All(ConjugationCandidates(none, Sjis("来る"))),
              std::vector<std::string>{"か行変格活用動詞"});
    EXPECT_EQ(Utf8All(ConjugationCandidates(none, Sjis("くる"))),
              std::vector<std::string>{"か行変格活用動詞"});
    EXPECT_EQ(Utf8All(ConjugationCandidates(none, Sjis("食べる"))),
              (std::vector<std::string>{"五段活用動詞", "一段活用動詞"}));
    EXPECT_EQ(Utf8All(ConjugationCandidates(none, Sjis("書く"))),
              std::vector<std::string>{"五段活用動詞"});
}

TEST(DictionaryQueries, RowsGroupSensesByPartOfSpeech) {
    // 本: a noun sense, a prefix sense and a counter sense in EDICT, and the
    // core list's noun and counter entries before them.
    auto rows = ShowEntries(SampleDictionaries(), Sjis("本"));
    std::vector<std::string> parts;
    for (const auto& r : rows) parts.push_back(Utf8(r.partOfSpeech));
    EXPECT_EQ(parts, (std::vector<std::string>{"名詞", "名詞", "接頭", "接尾助数詞"}));
    EXPECT_EQ(rows[1].translations.size(), 2u);  // book, volume
    // Found by reading too: every entry read はし.
    EXPECT_EQ(ShowEntries(SampleDictionaries(), Sjis("はし")).size(), 3u);
    EXPECT_TRUE(ShowEntries(SampleDictionaries(), "").empty());
}

TEST(DictionaryQueries, TechnicalDictionariesComeFirstWithTheirCode) {
    auto technical = LexiconIndex::FromBytes(
        testing::IndexBytesOfEdictText("学生 [がくせい] /(n) trainee/\n"), "tech");
    JeDictionaries dictionaries;
    dictionaries.SetSystem(&testing::SampleIndex(), "jesystem");
    dictionaries.AddTechnical(technical.get(), "medical");
    auto rows = ShowEntries(dictionaries, Sjis("学生"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].translations[0].text, "trainee");
    EXPECT_EQ(rows[0].translations[0].code, "t");
    EXPECT_EQ(rows[1].translations[0].text, "student");
    EXPECT_EQ(rows[1].translations[0].code, "c");
}

}  // namespace
}  // namespace pennaro::je
