#include "engine/ej/archive/TBEDictionary.h"

#include <gtest/gtest.h>

#include <thread>

#include "ArchiveTestSupport.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using namespace pennaro::testing;
using pennaro::test::Sjis;

class TBEDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto fixture = BuildArchiveFixture({
            Sentence("The price is 5 dollars.", Sjis("価格は5ドルです。")),
            Sentence("Hello.", Sjis("こんにちは。")),
            Sentence("\"Goodbye.\"", Sjis("さようなら。")),
            Sentence("We sell cheap tea today", Sjis("お茶")),
            Sentence("We sell coffee", Sjis("コーヒー")),
        });
        path_ = WriteArchiveFile("dictionary.tma", fixture.bytes);
        dictionary_.Open(path_, false, 0);
    }

    std::string path_;
    TBEDictionary dictionary_{nullptr, nullptr, 1001};
    MemoryLookupContext context_;
};

TEST_F(TBEDictionaryTest, LookupCases) {
    const struct {
        const char* name;
        std::string sentence;
        bool tryVariants;
        bool found;
        int32_t kind;
        std::string translation;
    } rows[] = {
        {"exact", "The price is 5 dollars.", false, true, kExactMatch, Sjis("価格は5ドルです。")},
        {"spacing and case", "  the  PRICE is 5 dollars. ", false, true, kExactMatch, Sjis("価格は5ドルです。")},
        {"other number without variants", "The price is 10 dollars.", false, false, kNoMatch, ""},
        {"other number rewritten", "The price is 10 dollars.", true, true, kRewrittenMatch, Sjis("価格は１０ドルです。")},
        {"other words", "The price is 10 euros.", true, false, kNoMatch, ""},
        {"empty", "", true, false, kNoMatch, ""},
        {"white space only", " \x81\x40 ", true, false, kNoMatch, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryLookupContext context;
        context.SetLastStatus(kExactMatch);
        TBEMatch match;
        EXPECT_EQ(dictionary_.Lookup(row.sentence, match, 23, row.tryVariants, context), row.found);
        EXPECT_EQ(context.LastStatus(), row.kind);
        if (row.found) {
            EXPECT_EQ(match.Archive(), &dictionary_);
            EXPECT_EQ(match.Translation1(), row.translation);
            ASSERT_FALSE(context.Spans().Empty());
        }
        if (row.kind == kExactMatch) {
            EXPECT_EQ(context.Spans()[0], (MatchSpans{{0, static_cast<int32_t>(row.sentence.size())}}));
            EXPECT_EQ(context.Scores()[0], 100);
        }
    }
}

TEST_F(TBEDictionaryTest, LookupNormalizedStripsQuotesAndPunctuation) {
    const struct {
        const char* name;
        std::string sentence;
        bool found;
        std::string source;
        MatchSpan span;
    } rows[] = {
        // The quotes go, the period stays: lead 1.
        {"quoted one word", "\"Hello.\"", true, "Hello.", {1, 7}},
        // Without quotes the sentence is looked up inside them.
        {"stored with quotes", "Goodbye.", true, "\"Goodbye.\"", {0, 8}},
        {"leading punctuation and space", "-- Hello.", true, "Hello.", {3, 9}},
        {"other sentence", "\"Farewell.\"", false, "", {}},
        {"punctuation only", "\"...\"", false, "", {}},
        {"empty", "", false, "", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryLookupContext context;
        TBEMatch match;
        EXPECT_EQ(dictionary_.LookupNormalized(row.sentence, match, 23, context), row.found);
        EXPECT_EQ(context.LastStatus(), row.found ? kNormalizedOrSimilarMatch : kNoMatch);
        if (!row.found) continue;
        EXPECT_EQ(match.SourceText(), row.source);
        EXPECT_EQ(match.Archive(), &dictionary_);
        ASSERT_EQ(context.Spans().Count(), 1u);
        EXPECT_EQ(context.Spans()[0], (MatchSpans{row.span}));
    }
}

TEST_F(TBEDictionaryTest, LookupNormalizedRewritesAndMovesTheSpansBack) {
    TBEMatch match;
    ASSERT_TRUE(dictionary_.LookupNormalized("(The price is 10 dollars.)", match, 23, context_));
    EXPECT_EQ(context_.LastStatus(), kNormalizedOrSimilarMatch);
    EXPECT_EQ(match.Translation1(), Sjis("価格は１０ドルです。"));
    ASSERT_FALSE(context_.Spans().Empty());
    // Spans of the stripped text moved by the lead of 1: inside the sentence.
    for (const MatchSpan& span : context_.Spans()[0]) {
        EXPECT_GE(span.start, 1);
        EXPECT_LE(span.end, 25);
        EXPECT_LT(span.start, span.end);
    }
}

TEST_F(TBEDictionaryTest, LookupWithSimilarCases) {
    const struct {
        const char* name;
        std::string sentence;
        uint32_t threshold;
        bool found;
        std::vector<std::string> sources;
    } rows[] = {
        {"normalised hit", "\"Hello.\"", 60, true, {"Hello."}},
        {"similar", "We sell cheap tea", 60, true, {"We sell cheap tea today"}},
        {"two words against longer sentences", "cheap tea", 60, false, {}},
        {"threshold 0 takes any candidate with a word", "Zebras", 0, true, {}},
        {"nothing", "Zebras run", 60, false, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MemoryLookupContext context;
        MemoryMatchArray matches;
        IntArray tried;
        EXPECT_EQ(dictionary_.LookupWithSimilar(row.sentence, matches, tried, row.threshold, 23, context), row.found);
        EXPECT_EQ(context.LastStatus(), row.found ? kNormalizedOrSimilarMatch : kNoMatch);
        EXPECT_EQ(matches.Empty(), !row.found);
        for (const TBEMatch& match : matches) EXPECT_EQ(match.Archive(), &dictionary_);
        if (!row.sources.empty()) {
            ASSERT_GE(matches.Count(), row.sources.size());
            for (size_t i = 0; i < row.sources.size(); ++i) EXPECT_EQ(matches[i].SourceText(), row.sources[i]);
        }
    }
}

TEST_F(TBEDictionaryTest, LookupAllUsesTheContextThreshold) {
    MemoryMatchArray matches;
    context_.ApplySimilarityPreference(50);
    // Three of five words: 9 / 15 = 60 %; the other ratio 3 / 5.
    EXPECT_TRUE(dictionary_.LookupAll("We sell tea", matches, 23, false, context_));
    context_.ApplySimilarityPreference(85);
    MemoryMatchArray none;
    EXPECT_FALSE(dictionary_.LookupAll("We sell tea", none, 23, false, context_));
}

TEST_F(TBEDictionaryTest, AClosedDictionaryRefusesLookups) {
    dictionary_.Register(context_);
    dictionary_.Close(context_);
    EXPECT_TRUE(context_.Archives().Empty());
    EXPECT_FALSE(dictionary_.IsOpen());
    TBEMatch match;
    EXPECT_THROW(dictionary_.Lookup("Hello.", match, 23, true, context_), TBEFileNotOpenErrorException);
    // A failed open leaves it closed.
    EXPECT_ANY_THROW(dictionary_.Open(TestHome() + "/no/such/folder/x.tma", true, 0));
    EXPECT_FALSE(dictionary_.IsOpen());
}

// Each thread has its own context over the same two dictionaries.
TEST_F(TBEDictionaryTest, TwoContextsListMoveAndResetIndependently) {
    TBEDictionary other(nullptr, nullptr, 1002);
    other.Open(path_, false, 0);
    auto run = [&](MemoryLookupContext& context, bool otherFirst, std::vector<MemoryArchive*>& seen) {
        for (int i = 0; i < 200; ++i) {
            dictionary_.Register(context);
            other.Register(context);
            if (otherFirst) other.MoveTo(context, 0);
            seen.assign(context.Archives().begin(), context.Archives().end());
            TBEMatch match;
            if (!dictionary_.Lookup("Hello.", match, 23, false, context)) seen.clear();
            if (i + 1 < 200) context.ResetArchives();
        }
    };
    MemoryLookupContext first, second;
    std::vector<MemoryArchive*> firstSeen, secondSeen;
    std::thread a([&] { run(first, false, firstSeen); });
    std::thread b([&] { run(second, true, secondSeen); });
    a.join();
    b.join();
    EXPECT_EQ(firstSeen, (std::vector<MemoryArchive*>{&dictionary_, &other}));
    EXPECT_EQ(secondSeen, (std::vector<MemoryArchive*>{&other, &dictionary_}));
    EXPECT_EQ(first.Spans().Count(), 200u);
    EXPECT_EQ(second.Spans().Count(), 200u);
    second.ResetArchives();
    EXPECT_TRUE(second.Archives().Empty());
    EXPECT_EQ(first.Archives().Count(), 2u);
}

TEST(MyTBEDictionaryTest, OpensForWritingAtOnceWithItsOrder) {
    const std::string path = WriteArchiveFile("mine.MQMEJ", "");
    TBE_Archive::MyTBEDictionary dictionary(path, 1003);
    EXPECT_TRUE(dictionary.IsOpen());
    EXPECT_TRUE(dictionary.File()->IsWritable());
    EXPECT_EQ(dictionary.Order(), 1003);
    EXPECT_EQ(dictionary.ReferenceCount(), 0);
    EXPECT_ANY_THROW(TBE_Archive::MyTBEDictionary(TestHome() + "/missing/x.MQMEJ", 1004));
}

}  // namespace
}  // namespace pennaro
