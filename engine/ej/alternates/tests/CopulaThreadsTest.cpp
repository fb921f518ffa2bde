// Two clients choosing words at once: each analyses its own negated copula
// word and inflects a choice into it, again and again, with its own cache.
// Each must always get the contraction of its own word.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/ej/alternates/InflectChoice.h"
#include "engine/ej/alternates/tests/ChoiceFixtures.h"
#include "engine/ej/japanese/JapanesePOSClass.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::ChoiceDictionary;
using test::Sjis;
using test::WordInfo;

constexpr int kRounds = 1000;

// The number of rounds whose result was not `expected`.
int ChooseRepeatedly(const std::string& word, const std::string& expected) {
    ChoiceDictionary dictionary;
    const TranslationChoice choice = dictionary.Add("be", "VT01", "本dear", "VCr");
    const AltWordInfo info = WordInfo("VCr", 4);
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
        TargetWordAnalysisCache cache;
        std::string base;
        cache.Add(base, word, info, kJapaneseVerb);
        std::optional<std::string> text;
        AltWordInfo out;
        InflectChoice(text, out, word, info, cache, &choice);
        if (text != expected) ++wrong;
    }
    return wrong;
}

TEST(CopulaThreads, EachClientGetsItsOwnContraction) {
    const std::string plainWord = Sjis("ではない"), plainExpected = Sjis("本ではない");
    const std::string colloquialWord = Sjis("じゃない"), colloquialExpected = Sjis("本じゃない");
    int plainWrong = -1, colloquialWrong = -1;
    std::thread plain([&] { plainWrong = ChooseRepeatedly(plainWord, plainExpected); });
    std::thread colloquial(
        [&] { colloquialWrong = ChooseRepeatedly(colloquialWord, colloquialExpected); });
    plain.join();
    colloquial.join();
    EXPECT_EQ(plainWrong, 0);
    EXPECT_EQ(colloquialWrong, 0);
}

}  // namespace
}  // namespace pennaro
