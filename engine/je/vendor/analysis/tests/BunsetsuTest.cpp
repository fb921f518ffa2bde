/*
 * Runs short Japanese phrases through JapaneseAnalyzer and ChunkWords and compares the chunks with
 * tables of expected text. One test looks at the features of the predicate in the last chunk, the
 * other at the borders, head, particle and attachment of each chunk. Input goes in as code page
 * 932 through Sjis, and results are compared as text, so that a failure prints both sides in full.
 */
#include "engine/je/vendor/analysis/Bunsetsu.h"
#include "engine/je/vendor/analysis/AnalysisReport.h"

#include <gtest/gtest.h>

#include "platform/testsupport/Sjis.h"
#include "platform/text/CodePage.h"

namespace pennaro::je {
namespace {

using test::Sjis;

std::string Utf8(const std::string& cp932) {
    const auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    return wide ? EncodeCodePage(*wide, kCodePageUtf8).value_or("") : "";
}

// Where the form alone cannot decide, the expected name says so: 食べられた is "passive-or-potential",
// while 読まれました is plain passive and 読める plain potential.
TEST(PredicateAnalysis, OneRowPerForm) {
    const struct {
        const char* form;
        const char* features;
    } cases[] = {
        {"食べます", "polite"},
        {"食べませんでした", "past negative polite"},
        {"食べられた", "past passive-or-potential"},
        {"食べさせられる", "passive causative"},
        {"食べている", "progressive"},
        {"食べてしまった", "past completive"},
        {"食べたい", "desire"},
        {"食べなければならない", "obligation"},
        {"読める", "potential"},
        {"来なかった", "past negative"},
        {"元気ではありません", "negative polite"},
        {"高くない", "negative"},
        {"行こう", "volitional"},
        {"風が吹けば", "if-ba"},
        {"待ってください", "request"},
        {"走らないでください", "negative request"},
        {"できます", "polite potential"},
        {"読まれました", "past polite passive"},
        {"雨が降るでしょう", "polite conjecture"},
        {"泳ぐことができる", "potential"},
        {"行くべきだ", "should"},
        {"本当ですか", "polite question"},
        {"食べない", "negative"},
    };
    JapaneseAnalyzer analyzer;
    for (const auto& c : cases) {
        const std::vector<JapaneseWord> words = analyzer.Words(Sjis(c.form));
        const std::vector<Chunk> chunks = ChunkWords(words, &analyzer);
        // An assertion, since back() on an empty vector is undefined.
        ASSERT_FALSE(chunks.empty()) << c.form;
        // Other chunks may stand in front of the predicate, as 風が does in 風が吹けば.
        const Chunk& last = chunks.back();
        EXPECT_TRUE(last.isPredicate) << c.form;
        // The names are compared as one string, so an extra feature or another order fails the row
        // as a missing one does.
        EXPECT_EQ(PredicateFeatureNames(last.predicate), c.features) << c.form;
    }
}

// "chunk(particle, attachment) ..." in UTF-8: N noun, P predicate, - none.
std::string DescribeChunks(const std::vector<JapaneseWord>& words, const std::vector<Chunk>& chunks) {
    std::string text;
    for (const Chunk& chunk : chunks) {
        std::string piece;
        for (std::size_t i = chunk.begin; i < chunk.end; ++i) piece += Utf8(words[i].text);
        const char attachment = chunk.modifies == Attachment::Noun ? 'N'
                                : chunk.modifies == Attachment::Predicate ? 'P' : '-';
        if (!text.empty()) text += ' ';
        // The head is an index into the sentence's words, not into the chunk. The particle is
        // added without conversion, as it is compared as UTF-8 already. 咲いた。 gives "咲いた。[咲い,,-]":
        // no particle, and nothing that it modifies.
        text += piece + "[" + Utf8(words[chunk.head].text) + "," + chunk.particle + "," + attachment + "]";
    }
    return text;
}

TEST(Bunsetsu, ChunksHeadsParticlesAndAttachment) {
    const struct {
        const char* sentence;
        const char* chunks;
    } cases[] = {
        {"私は毎朝パンを食べる。", "私は[私,は,P] 毎朝[毎朝,,P] パンを[パン,を,P] 食べる。[食べる,,-]"},
        {"赤い花が庭に咲いた。", "赤い[赤い,,N] 花が[花,が,P] 庭に[庭,に,P] 咲いた。[咲い,,-]"},
        {"兄の車は新しい。", "兄の[兄,の,N] 車は[車,は,P] 新しい。[新しい,,-]"},
        {"図書館で本を読んで帰った。", "図書館で[図書館,で,P] 本を[本,を,P] 読んで[読ん,,P] 帰った。[帰っ,,-]"},
        {"静かな部屋で勉強する。", "静かな[静か,,N] 部屋で[部屋,で,P] 勉強する。[勉強,,-]"},
        {"この本は高い。", "この[この,,N] 本は[本,は,P] 高い。[高い,,-]"},
    };
    JapaneseAnalyzer analyzer;
    for (const auto& c : cases) {
        const std::vector<JapaneseWord> words = analyzer.Words(Sjis(c.sentence));
        EXPECT_EQ(DescribeChunks(words, ChunkWords(words, &analyzer)), c.chunks);
    }
}

}  // namespace
}  // namespace pennaro::je
