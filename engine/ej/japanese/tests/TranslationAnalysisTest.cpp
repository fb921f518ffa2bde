#include "engine/ej/japanese/TranslationAnalysis.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/ej/data/POSCodes.h"
#include "engine/ej/japanese/TranslationForms.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;

TEST(TranslationAnalysis, OffersCandidateFormsOfAVerb) {
    int kind = -1;
    CandidateForms forms = {"a", "b", "c", "d"};
    ASSERT_EQ(GetTranslationFormCandidates(kind, forms, 3, Sjis("書く")), 0);
    EXPECT_EQ(kind, kVerbCandidates);
    EXPECT_EQ(forms, (CandidateForms{Sjis("書いた"), Sjis("書った"), "", ""}));

    std::string notation;
    int code = 0;
    ASSERT_EQ(StemNotationOfTranslation(&notation, &code, 3, Sjis("書く"), Sjis("書いた")), 0);
    EXPECT_EQ(notation, Sjis("{書}k-"));
    EXPECT_EQ(code, 54);  // VCk
    ASSERT_EQ(StemNotationOfTranslation(&notation, &code, 3, Sjis("書く"), Sjis("書った")), 0);
    EXPECT_EQ(code, 50);  // VCik
    ASSERT_EQ(StemNotationOfTranslation(&notation, &code, 3, Sjis("書く"), Sjis("書け")), 0);
    EXPECT_EQ(code, 54);  // no candidate chosen: the first
}

TEST(TranslationAnalysis, SingleCandidateLeavesTheFormsAlone) {
    int kind = -1;
    CandidateForms forms = {"a", "b", "c", "d"};
    ASSERT_EQ(GetTranslationFormCandidates(kind, forms, 0, Sjis("高い")), 0);
    EXPECT_EQ(kind, kSingleCandidate);
    EXPECT_EQ(forms, (CandidateForms{"a", "b", "c", "d"}));
    EXPECT_TRUE(IsTranslationFormCandidate(0, Sjis("高い"), ""));
    EXPECT_FALSE(IsTranslationFormCandidate(0, Sjis("高い"), Sjis("高い")));
    EXPECT_TRUE(IsTranslationFormCandidate(3, Sjis("書く"), Sjis("書った")));
    EXPECT_FALSE(IsTranslationFormCandidate(3, Sjis("書く"), ""));
}

struct NotationCase {
    int translationClass;
    const char* word;
    const char* chosen;
    const char* notation;
    int code;
};

TEST(TranslationAnalysis, StemNotations) {
    const NotationCase cases[] = {
        {0, "高い", "", "{高}-", 1},
        {0, "勉強している", "勉強す", "{勉強}s-", 4},
        {0, "静かな", "", "{静か}", 43},
        {0, "関係がある", "", "{関係が} ar-", 29},
        {3, "見る", "", "{見}-", 48},   // its own row, no choice
        {3, "帰る", "", "{帰}r-", 51},  // eru and iru do not fit its romaji
        {3, "勉強する", "勉強した", "{勉強}su-", 52},
        {3, "買う", "買うた", "{買}w-", 15},
        {1, "とても", "", "{とても}", 46},  // one empty pattern: any word
        {2, "本", "", "{本}", 47},
        {4, "しかし", "", "{しかし}", 63},
        {5, "日本の", "", "{日本}-", 44},
        {5, "日本", "", "{日本}", 62},
        {6, "ABC", "", "{ABC}", 46},
    };
    for (const auto& c : cases) {
        std::string notation;
        int code = 0;
        ASSERT_EQ(StemNotationOfTranslation(&notation, &code, c.translationClass, Sjis(c.word),
                                            Sjis(c.chosen)),
                  0)
            << c.word;
        EXPECT_EQ(notation, Sjis(c.notation)) << c.word;
        EXPECT_EQ(code, c.code) << c.word;
        // The stored notation gives the typed word back as its dictionary form.
        std::string base;
        ASSERT_EQ(BaseFormOfStemNotation(base, c.translationClass,
                                         JapaneseClassCodeToListIndex(c.code), notation),
                  0)
            << c.word;
        EXPECT_EQ(base, Sjis(c.word)) << c.word;
    }
}

// The candidate a spelling settles: する or ずる right after a kanji or
// katakana is the suru or zuru verb; anything else is left to the user.
TEST(TranslationAnalysis, EvidentCandidates) {
    const struct {
        int translationClass;
        const char* word;
        const char* evident;  // null: none
    } cases[] = {
        {3, "研究する", "研究した"},
        {3, "参照する", "参照した"},
        {3, "コピーする", "コピーした"},
        {3, "信ずる", "信じた"},
        {0, "関係する", "関係した"},  // an adjectival verb
        {3, "こする", nullptr},       // kana before する: it may be the godan verb
        {3, "する", nullptr},
        {3, "変える", nullptr},       // eru: vowel stem or godan
        {3, "書く", nullptr},
        {3, "買う", nullptr},
        {3, "探す", nullptr},         // one candidate: nothing to settle
        {3, "見る", nullptr},
        {2, "本", nullptr},
    };
    for (const auto& c : cases) {
        const auto found = EvidentTranslationFormCandidate(c.translationClass, Sjis(c.word));
        if (!c.evident) {
            EXPECT_FALSE(found) << c.word << " gave " << found.value_or("");
            continue;
        }
        ASSERT_TRUE(found) << c.word;
        EXPECT_EQ(*found, Sjis(c.evident)) << c.word;
        EXPECT_TRUE(IsTranslationFormCandidate(c.translationClass, Sjis(c.word), *found)) << c.word;
    }
    // A text that is not well-formed code page 932: nothing.
    EXPECT_FALSE(EvidentTranslationFormCandidate(3, Sjis("研究") + "\x82"));
}

TEST(TranslationAnalysis, UNeedsAWholeKana) {
    int kind = -1;
    EXPECT_TRUE(CanAnalyseTranslation(&kind, 3, Sjis("買う")));
    EXPECT_EQ(kind, kVerbCandidates);
    // ふ is hu: its u is not a kana of its own, and no other verb row fits.
    kind = -1;
    EXPECT_FALSE(CanAnalyseTranslation(&kind, 3, Sjis("遊ふ")));
    EXPECT_EQ(kind, -1);
}

TEST(TranslationAnalysis, RefusesMalformedWordsAndUnknownClasses) {
    std::string notation = "kept";
    int code = 7;
    EXPECT_EQ(StemNotationOfTranslation(&notation, &code, 2, "ab\x82", ""), kNoEndingPatternFits);
    EXPECT_EQ(notation, "kept");
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(CanAnalyseTranslation(nullptr, 2, std::string("a\0b", 3)));
    EXPECT_FALSE(CanAnalyseTranslation(nullptr, 7, "a"));
    EXPECT_FALSE(IsTranslationFormCandidate(7, "a", ""));
    std::span<const EndingCandidate> candidates;
    EXPECT_EQ(AnalyseTranslation(nullptr, nullptr, &candidates, 3, Sjis("遊ふ")),
              kNoEndingPatternFits);
    EXPECT_TRUE(candidates.empty());
}

TEST(TranslationAnalysis, ThreadsAnalysingDifferentWordsGetTheirOwnPatterns) {
    // The last analysis is shared; a thread must never be handed the pattern
    // another thread's word matched.
    const std::string kaku = Sjis("書く"), takai = Sjis("高い");
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                std::string notation;
                int code = 0;
                bool verb = (i + t) % 2 == 0;
                StemNotationOfTranslation(&notation, &code, verb ? 3 : 0, verb ? kaku : takai, "");
                if (code != (verb ? 54 : 1)) ++wrong[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace pennaro
