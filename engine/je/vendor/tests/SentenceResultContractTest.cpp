#include "engine/je/vendor/testing/SentenceResultContract.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/testsupport/Sjis.h"

namespace pennaro::je::testing {
namespace {

using test::Sjis;

// A well-formed result: "ＡＢＣは猫です。" as three source words (the source
// holds "ABC", which the full-width form makes "ＡＢＣ").
struct SampleResult {
    std::string source = Sjis("ABCは猫です。");
    std::string translation = "ABC is a cat.";
    std::string word1 = Sjis("ＡＢＣ"), word2 = Sjis("は"), word3 = Sjis("猫です。");
    std::string noun = Sjis("名"), particle = Sjis("機能"), empty;
    std::string info1 = "c(c1)", info2 = "", info3 = "u(U2)";
    std::vector<VendorSourceWord> sourceWords;
    std::vector<VendorTargetWord> targetWords;
    std::vector<VendorDictionaryTag> tags;
    VendorSentenceResult result{};

    SampleResult() {
        sourceWords = {{1, word1.c_str(), 0, noun.c_str(), 0},
                       {2, word2.c_str(), 0, particle.c_str(), 0},
                       {3, word3.c_str(), 0, empty.c_str(), 0},
                       {VMT_END_OF_WORDS, nullptr, 0, nullptr, 0}};
        targetWords = {{1, "ABC", 0, 0, info1.c_str(), 0, 0, 0, 0},
                       {2, " is", 0, 0, info2.c_str(), 0, 0, 0, 0},
                       {3, " a cat.", 0, 0, info3.c_str(), 0, 0, 0, 0},
                       {0, nullptr, 0, 0, nullptr, 0, 0, 0, 0}};
        tags = {{"c1", "general"}, {"u2", "MINE"}, {"", ""}};
        Point();
    }
    void Point() {
        result.source = source.c_str();
        result.translation = translation.c_str();
        result.sourceWords = sourceWords.data();
        result.targetWords = targetWords.data();
        result.dictionaryTags = tags.data();
    }
};

TEST(SentenceResultContract, AcceptsAWellFormedResultAndTheEnd) {
    SampleResult sample;
    EXPECT_EQ(CheckSentenceResult(sample.result), std::vector<std::string>());
    // An added word (id 0) points at no source word.
    sample.targetWords[1].sourceWordId = 0;
    EXPECT_EQ(CheckSentenceResult(sample.result), std::vector<std::string>());
    VendorSentenceResult end{};
    EXPECT_TRUE(CheckSentenceResult(end).empty());
}

TEST(SentenceResultContract, ReportsEachBrokenInvariant) {
    const std::string wrongWord = Sjis("猫だ。");
    const std::string unknownLabel = Sjis("名詞");
    const struct {
        const char* what;
        std::function<void(SampleResult&)> breakIt;
    } cases[] = {
        {"a word missing", [](SampleResult& s) { s.sourceWords.erase(s.sourceWords.begin() + 1); }},
        {"words out of order", [](SampleResult& s) { std::swap(s.sourceWords[0], s.sourceWords[1]); }},
        {"a word the source lacks", [&](SampleResult& s) { s.sourceWords[2].text = wrongWord.c_str(); }},
        {"the end id inside", [](SampleResult& s) { s.sourceWords[1].wordId = VMT_END_OF_WORDS; }},
        {"a null text inside", [](SampleResult& s) { s.sourceWords[1].text = nullptr; }},
        {"an unknown label", [&](SampleResult& s) { s.sourceWords[0].partOfSpeech = unknownLabel.c_str(); }},
        {"a translation apart from its words", [](SampleResult& s) { s.translation = "ABC is a dog."; }},
        {"a tag the table lacks", [](SampleResult& s) { s.info3 = "u(u9)"; }},
        {"no tag table", [](SampleResult& s) { s.tags.clear(); }},
        {"a target word pointing at no source word", [](SampleResult& s) { s.targetWords[1].sourceWordId = 7; }},
    };
    for (const auto& c : cases) {
        SampleResult sample;
        c.breakIt(sample);
        // Breaking the tag table leaves a null pointer, as an empty vector gives.
        sample.targetWords[2].dictionaryInformation = sample.info3.c_str();
        sample.Point();
        if (sample.tags.empty()) sample.result.dictionaryTags = nullptr;
        EXPECT_FALSE(CheckSentenceResult(sample.result).empty()) << c.what;
    }
}

TEST(SentenceResultContract, MemoryMatchesNeedTheirSimilarSentence) {
    SampleResult sample;
    sample.result.memorySimilarity = 80;
    EXPECT_FALSE(CheckSentenceResult(sample.result).empty());
    sample.result.similarSource = "x";
    sample.result.similarTarget = "y";
    EXPECT_TRUE(CheckSentenceResult(sample.result).empty());
}

}  // namespace
}  // namespace pennaro::je::testing
