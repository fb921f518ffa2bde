#include "engine/je/vendor/lexicon/WordTranslation.h"

#include <gtest/gtest.h>

#include "engine/je/vendor/analysis/SentenceSplitter.h"
#include "engine/je/vendor/lexicon/tests/SampleDictionary.h"

namespace pennaro::je {
namespace {

using testing::SampleDictionaries;
using testing::Sjis;
using testing::Utf8;

struct Translated {
    SentenceTransfer transfer;
    std::string english;                 // the target texts joined
    std::vector<std::string> pairs;      // "source=english" in output order
    std::vector<std::string> sources;    // every source word
};

Translated Translate(const char* utf8, bool katakanaInLatin = false) {
    static JapaneseAnalyzer analyzer;
    const std::string normalised = NormalisedText(Sjis(utf8));
    Translated t;
    t.transfer = TransferWords(analyzer.Words(normalised), SampleDictionaries(), {katakanaInLatin});
    for (const auto& text : TargetTexts(t.transfer)) t.english += text;
    for (std::size_t i : t.transfer.targetOrder)
        t.pairs.push_back(Utf8(t.transfer.words[i].text) + "=" + t.transfer.words[i].english);
    for (const auto& w : t.transfer.words) t.sources.push_back(Utf8(w.text));
    return t;
}

TEST(WordTranslation, TableOverTheSample) {
    struct Case {
        const char* japanese;
        std::vector<std::string> pairs;
    };
    const Case cases[] = {
        {"学生", {"学生=student"}},
        {"食べる", {"食べる=eat"}},
        {"図書館", {"図書館=library"}},
        {"日本語", {"日本語=Japanese"}},
        {"走ります", {"走り=run"}},
        {"５人", {"５=five", "人=people"}},
        {"１人", {"１=one", "人=person"}},
        {"三本", {"三=three"}},
        {"２枚", {"２=two", "枚=sheets"}},
        {"３時", {"３=3", "時=o'clock"}},
        {"２０２０年", {"２０２０=2020"}},
        {"５年", {"５=five", "年=years"}},
        {"５月３日", {"５月=May", "３=3"}},
        {"３月", {"３月=March"}},
        {"一人", {"一=one", "人=person"}},
        {"１０日", {"１０=ten", "日=days"}},
        {"本", {"本=book"}},
        {"ゆっくり", {"ゆっくり=slowly"}},
        {"元気", {"元気=fine"}},
        {"学生は", {"学生=student"}},
        {"猫を見た。", {"猫=cat", "見=see", "。=."}},
        {"ＡＢＣ", {"ＡＢＣ=ABC"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Translate(c.japanese).pairs, c.pairs) << c.japanese;
}

TEST(WordTranslation, CompoundsAreOneSourceWord) {
    Translated t = Translate("図書館へ行く");
    EXPECT_EQ(t.sources, (std::vector<std::string>{"図書館", "へ", "行く"}));
    EXPECT_EQ(t.english, "Library to go");
}

TEST(WordTranslation, SystemDictionaryWordsCarryItsTagAndAddedWordsNone) {
    Translated t = Translate("学生が５人");
    ASSERT_EQ(t.pairs, (std::vector<std::string>{"学生=student", "５=five", "人=people"}));
    const auto& words = t.transfer.words;
    const auto& order = t.transfer.targetOrder;
    ASSERT_NE(words[order[0]].dictionary, nullptr);
    EXPECT_EQ(words[order[0]].dictionary->tag, "c1");
    EXPECT_EQ(words[order[0]].dictionary->code, "c");
    EXPECT_EQ(words[order[1]].dictionary, nullptr);  // the number word is the translator's
    EXPECT_EQ(words[order[2]].dictionary, nullptr);
    EXPECT_EQ(t.english, "Student five people");
}

TEST(WordTranslation, NameBeforeATitleTakesMrFirst) {
    for (const char* title : {"さん", "様", "氏"}) {
        Translated t = Translate((std::string("サトウ") + title).c_str());
        EXPECT_EQ(t.pairs, (std::vector<std::string>{std::string(title) + "=Mr.", "サトウ=Satou"}))
            << title;
        EXPECT_EQ(t.sources, (std::vector<std::string>{"サトウ", title}));
        EXPECT_EQ(t.english, "Mr. Satou");
    }
    // A name no dictionary knows is spelt from its kana, whatever KATA_ROMAN says.
    EXPECT_EQ(Translate("ポヨタンさん").pairs,
              (std::vector<std::string>{"さん=Mr.", "ポヨタン=Poyotan"}));
}

TEST(WordTranslation, UnknownKatakanaIsSpeltOnlyWhenAsked) {
    EXPECT_EQ(Translate("ポヨタン", true).pairs, std::vector<std::string>{"ポヨタン=poyotan"});
    const Translated kept = Translate("ポヨタン", false);
    ASSERT_EQ(kept.transfer.targetOrder.size(), 1u);
    EXPECT_EQ(Utf8(kept.transfer.words[kept.transfer.targetOrder[0]].english), "ポヨタン");
    // A katakana word the dictionary knows is translated either way.
    EXPECT_EQ(Translate("コーヒー", true).pairs, std::vector<std::string>{"コーヒー=coffee"});
}

// Ranking over hand-made words, where mecab's reading of a text would decide.
JapaneseWord Noun(const char* utf8) {
    JapaneseWord w;
    w.text = Sjis(utf8);
    w.label = Sjis("名");
    w.partOfSpeech = "名詞";
    w.subclass = "一般";
    w.baseForm = utf8;
    return w;
}

TEST(WordTranslation, RankingPrefersCommonEntriesAndAgreeingSenses) {
    // はし: 端 comes first in EDICT but only 橋 and 箸 are (P).
    auto t = TransferWords({Noun("はし")}, SampleDictionaries(), {});
    ASSERT_EQ(t.targetOrder.size(), 1u);
    EXPECT_EQ(t.words[0].english, "bridge");

    // A noun sense for a noun: 本 is the book, not the prefix or the counter.
    auto alone = TransferWords({Noun("本")}, SampleDictionaries(), {});
    EXPECT_EQ(alone.words[0].english, "book");
}

TEST(WordTranslation, FunctionWordsTakeOnlyCoreEnglish) {
    // が and を have no English; から has the core list's.
    Translated t = Translate("駅から学校を見る");
    EXPECT_EQ(t.pairs, (std::vector<std::string>{"駅=station", "から=from", "学校=school", "見る=see"}));
}

}  // namespace
}  // namespace pennaro::je
