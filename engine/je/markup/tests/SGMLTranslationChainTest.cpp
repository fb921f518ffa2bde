#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenSourceText.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/UserCanceledException.h"
#include "engine/common/markup/TokenCorrespondenceStore.h"
#include "engine/je/markup/tests/FakeChain.h"
#include "engine/je/service/tests/CallerObjects.h"

namespace pennaro::je::testing {
namespace {

using Texts = std::vector<std::u16string>;

std::u16string PrivateUse(std::u16string_view text) {
    std::u16string out;
    for (char16_t c : text) out.push_back(PrivateUseOf(c));
    return out;
}

// The page through a fake chain into a plain sink.
struct PlainRun {
    std::u16string output;
    Texts translated;
};
PlainRun RunPlain(const std::u16string& page, const FakeTranslate& translate = MapToPrivateUse,
                  std::size_t chunk = 7) {
    auto source = MakeCallerObject<ChunkSource>();
    source->chunks = ChunksOf(page, chunk);
    auto sink = MakeCallerObject<PlainSink>();
    FakeChainHelper helper(AsDispatch(source.Get()), AsDispatch(sink.Get()));
    helper.Filter().translate = translate;
    helper.Run();
    return {sink->Text(), helper.Filter().texts};
}

TEST(TokenCorrespondenceStore, PutUnderOneSerialKeepsTheSecondList) {
    TokenCorrespondenceStore store;
    EXPECT_EQ(store.RecordsOf(4), nullptr);
    store.Put(4, {WordAlignment{{0x101}, {0x201}}});
    store.Put(4, {WordAlignment{{0x102}, {0x202}}, WordAlignment{{0x103}, {}}});
    ASSERT_NE(store.RecordsOf(4), nullptr);
    ASSERT_EQ(store.RecordsOf(4)->size(), 2u);
    EXPECT_EQ(store.RecordsOf(4)->front().sourceTokens, std::vector<TokenId>{0x102});
    store.Put(5, {});
    ASSERT_NE(store.RecordsOf(5), nullptr);  // an empty list is an entry
    EXPECT_TRUE(store.RecordsOf(5)->empty());
    store.Erase(4);
    EXPECT_EQ(store.RecordsOf(4), nullptr);
    EXPECT_EQ(store.Count(), 1u);
}

TEST(TokensToText, GivesTheTextsOfTheTokensThatHaveOneInOrder) {
    TokenIdAllocator ids;
    TokenTextTable texts;
    const TokenId a = ids.NewToken(TokenType::Word);
    const TokenId end = ids.NewToken(TokenType::EndOfSentence);
    const TokenId b = ids.NewToken(TokenType::Word);
    const TokenId ref = ids.NewToken(TokenType::Word);
    const TokenId spelled = ids.NewToken(TokenType::Word);
    texts.Put(a, u"猫");
    texts.Put(b, u"です");
    texts.Put(ref, u"&");
    texts.Put(spelled, u"&amp;");
    EXPECT_EQ(TokensToText(texts, {a, end, b}), u"猫です");
    EXPECT_EQ(TokensToText(texts, {}), u"");
    CompoundTokenDatabase references;
    references.Add(ref, {spelled});
    EXPECT_EQ(TokensToText(texts, {a, ref}), u"猫&");
    EXPECT_EQ(TokensToText(texts, {a, ref}, &references), u"猫&amp;");
}

struct PageCase {
    const char* name;
    std::u16string page;
    std::u16string expected;  // private-use letters stand for the translated text
};

class MarkupChainPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(MarkupChainPages, KeepTheMarkupAndPutTheTranslationInPlace) {
    const PageCase& c = GetParam();
    EXPECT_EQ(RunPlain(c.page).output, c.expected);
    // However the source cuts its text.
    EXPECT_EQ(RunPlain(c.page, MapToPrivateUse, 1).output, c.expected);
    EXPECT_EQ(RunPlain(c.page, MapToPrivateUse, 4096).output, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MarkupChainPages,
    ::testing::Values(
        PageCase{"InlineMarkup", u"<p>私は学生です。<b>彼</b>は先生です。</p>",
                 u"<p>" + PrivateUse(u"私は学生です。") + u"<b>" + PrivateUse(u"彼") + u"</b>" +
                     PrivateUse(u"は先生です。") + u"</p>"},
        PageCase{"OnlyTags", u"<html><body><hr></body></html>", u"<html><body><hr></body></html>"},
        PageCase{"Comment", u"<p>猫。</p><!-- 犬 --><p>鳥。</p>",
                 u"<p>" + PrivateUse(u"猫。") + u"</p><!-- 犬 --><p>" + PrivateUse(u"鳥。") + u"</p>"},
        PageCase{"TextAfterTheLastSentence", u"<p>猫。</p>\n", u"<p>" + PrivateUse(u"猫。") + u"</p>" +
                                                                 u"\n"}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(MarkupChain, TagsNeverReachTheTranslation) {
    const PlainRun run = RunPlain(u"<p>私は学生です。<b>彼</b>は先生です。</p>");
    EXPECT_EQ(run.translated, (Texts{u"私は学生です。", u"彼は先生です。"}));
}

TEST(MarkupChain, ASentenceOfTagsAloneReachesTheSinkAsItsMarkup) {
    // Nothing to translate: the translation is never asked for.
    const PlainRun run = RunPlain(u"<table><tr><td></td></tr></table>");
    EXPECT_TRUE(run.translated.empty());
    EXPECT_EQ(run.output, u"<table><tr><td></td></tr></table>");
}

// Translations "ABCD" of "猫が好き。" with target spans given out of order
// and overlapping: every character comes out once and in order.
TEST(MarkupChain, OutOfOrderAndOverlappingTargetSpansAreHandedOnOnceInTextOrder) {
    const auto translate = [](const std::u16string&, std::u16string& translation,
                              std::vector<SharedWordEntry>& alignment) {
        translation = u"ABCDEF";
        alignment.clear();
        const auto record = [&](TextSpan source, TextSpan target) {
            SharedWordEntry entry;
            entry.sourceSpans.push_back(source);
            entry.targetSpans.push_back(target);
            alignment.push_back(entry);
        };
        record({2, 2}, {3, 2});  // DE
        record({0, 1}, {0, 2});  // AB
        record({1, 1}, {1, 3});  // BCD overlaps AB: skipped, the cursor stays at 2
        record({4, 1}, {9, 1});  // outside the translation
    };
    EXPECT_EQ(RunPlain(u"<p>猫が好き。</p>", translate).output, u"<p>ABCDEF</p>");
}

TEST(MarkupChain, ATranslationWithoutAlignmentIsOneWord) {
    const auto translate = [](const std::u16string&, std::u16string& translation,
                              std::vector<SharedWordEntry>& alignment) {
        translation = u"A cat. ";
        alignment.clear();
    };
    EXPECT_EQ(RunPlain(u"<p>猫。</p>", translate).output, u"<p>A cat. </p>");
}

TEST(MarkupChain, NoTranslateRegionsComeBackAsWritten) {
    const PlainRun run =
        RunPlain(u"<p>猫。</p><script>var a = \"犬\";</script><p translate=no>x</p><pre>鳥。</pre>");
    for (const std::u16string& text : run.translated) EXPECT_EQ(text.find(u"犬"), std::u16string::npos);
    EXPECT_NE(run.output.find(u"<script>var a = \"犬\";</script>"), std::u16string::npos) << "script kept";
}

TEST(MarkupChain, ReferencesAreTranslatedAsTheirCharacters) {
    const PlainRun run = RunPlain(u"<p>猫&amp;犬。</p>");
    EXPECT_EQ(run.translated, (Texts{u"猫&犬。"}));
}

// The fancy sink's source text has the references as the page spells them.
TEST(MarkupChain, AFancySinkGetsTheSourceWithReferencesAsSpelled) {
    auto source = MakeCallerObject<ChunkSource>();
    source->chunks = {u"<p>猫&amp;犬。</p>"};
    auto sink = MakeCallerObject<FancySink>();
    FakeChainHelper helper(AsDispatch(source.Get()), AsDispatch(sink.Get()));
    helper.Run();
    EXPECT_EQ(sink->PlainWrites(), 0) << "a sink with both interfaces gets only WriteSentence";
    const std::vector<WrittenSentence> sentences = sink->Sentences();
    const auto translated = std::find_if(sentences.begin(), sentences.end(), [](const WrittenSentence& s) {
        return s.text.find(PrivateUseOf(u'猫')) != std::u16string::npos;
    });
    ASSERT_NE(translated, sentences.end());
    int consumed = 0;
    for (const WrittenSentence& s : sentences) consumed += s.consumed;
    EXPECT_EQ(consumed, static_cast<int>(std::u16string(u"<p>猫&amp;犬。</p>").size()));
    EXPECT_EQ(translated->consumed, static_cast<int>(std::u16string(u"猫&amp;犬。").size()));
    // Each translated character is aligned with its source character.
    const SentenceAlignment& alignment = translated->alignment;
    ASSERT_EQ(alignment.entries.size(), 4u);
    EXPECT_EQ(alignment.entries[1].sourceSpans.front(), (TextSpan{1, 5}));  // "&amp;"
    EXPECT_EQ(alignment.entries[2].sourceSpans.front(), (TextSpan{6, 1}));  // "犬" after it
}

TEST(MarkupChain, ASourceOfSentencesIsNeverSplit) {
    auto source = MakeCallerObject<SentenceSource>();
    source->sentences = {u"猫です。犬です。", u"<b>鳥</b>です。"};
    auto sink = MakeCallerObject<PlainSink>();
    FakeChainHelper helper(AsDispatch(source.Get()), AsDispatch(sink.Get()));
    helper.Run();
    EXPECT_FALSE(helper.Chain()->UsesHTMLSentenceEnder());
    EXPECT_EQ(helper.Filter().texts, (Texts{u"猫です。犬です。", u"鳥です。"}));
    EXPECT_EQ(source->characterReads, 0);
    EXPECT_EQ(sink->Text(), PrivateUse(u"猫です。犬です。") + u"<b>" + PrivateUse(u"鳥") + u"</b>" +
                                PrivateUse(u"です。"));
}

TEST(MarkupChain, AStopBeforeTheRunEndsItAtTheFirstRead) {
    auto source = MakeCallerObject<ChunkSource>();
    source->chunks = {u"<p>猫。</p>"};
    auto sink = MakeCallerObject<PlainSink>();
    FakeChainHelper helper(AsDispatch(source.Get()), AsDispatch(sink.Get()));
    helper.RequestStop();
    EXPECT_THROW(helper.Run(), UserCanceledException);
    EXPECT_EQ(source->reads, 0);
}

TEST(MarkupChain, ASinkWithNeitherInterfaceIsRefused) {
    auto source = MakeCallerObject<ChunkSource>();
    source->chunks = {u"<p>猫。</p>"};
    auto sink = MakeCallerObject<NoSink>();
    FakeChainHelper helper(AsDispatch(source.Get()), static_cast<ITranslationContext*>(sink.Get()));
    try {
        helper.Run();
        ADD_FAILURE() << "no failure";
    } catch (long hr) {
        EXPECT_EQ(hr, static_cast<long>(E_NOINTERFACE));
    }
}

TEST(MarkupChain, ContextStringsPutTheFirstSentenceInsideThatMarkup) {
    auto source = MakeCallerObject<ChunkSource>();
    source->chunks = {u"猫。</b>犬。"};
    auto sink = MakeCallerObject<PlainSink>();
    FakeChainHelper helper(AsDispatch(source.Get()), AsDispatch(sink.Get()), {u"<b>"});
    helper.Run();
    EXPECT_EQ(sink->Text(), PrivateUse(u"猫。") + u"</b>" + PrivateUse(u"犬。"));
}

// A long page keeps only what its markup needs once each sentence is written.
TEST(MarkupChain, PerSentenceStateIsReleased) {
    std::u16string page = u"<html><body><p>";
    for (int i = 0; i < 500; ++i) page += u"私は学生です。";
    page += u"</p></body></html>";
    auto source = MakeCallerObject<ChunkSource>();
    source->chunks = ChunksOf(page, 300);
    auto sink = MakeCallerObject<PlainSink>();
    FakeChainHelper helper(AsDispatch(source.Get()), AsDispatch(sink.Get()));
    std::size_t mostTexts = 0, mostCorrespondences = 0, mostSentences = 0, mostCompounds = 0;
    int written = 0;
    sink->onWrite = [&] {
        ++written;
        mostTexts = std::max(mostTexts, helper.TokenTexts());
        mostCorrespondences = std::max(mostCorrespondences, helper.Correspondences());
        mostSentences = std::max(mostSentences, helper.SentenceEntries());
        mostCompounds = std::max(mostCompounds, helper.CompoundEntries());
    };
    helper.Run();
    EXPECT_GE(written, 500);
    EXPECT_GT(helper.TokensIssued(), 500u * 7u);  // every character had a token
    // A sentence's characters and words, what was read ahead, and the tags.
    EXPECT_LT(mostTexts, 400u);
    EXPECT_LE(mostCorrespondences, 3u);
    EXPECT_LE(mostSentences, 3u);
    EXPECT_LE(mostCompounds, 3u);
}

// The sentences an alternates run over the page writes to a fancy sink.
struct AlternatesRun {
    std::vector<WrittenSentence> sentences;
    Texts asked;  // the texts whose alternatives were computed
};
AlternatesRun RunAlternates(const std::u16string& page, std::int32_t maxAlternates, unsigned offered = 4,
                            std::size_t chunk = 3, Texts context = {},
                            std::string scheme = "builtin://HTMLMarkup") {
    auto source = MakeCallerObject<ChunkSource>();
    source->chunks = ChunksOf(page, chunk);
    auto sink = MakeCallerObject<FancySink>();
    FakeAltChainHelper helper(AsDispatch(source.Get()), AsDispatch(sink.Get()), maxAlternates, std::move(context),
                              std::move(scheme));
    helper.Filter().offered = offered;
    helper.Run();
    return {sink->Sentences(), helper.Filter().texts};
}

struct AlternatesCase {
    const char* name;
    std::u16string page;
    // Alternative n as the sink gets it.
    std::function<std::u16string(unsigned n)> expected;
    int consumed;  // the first sentence's source length
};

void PrintTo(const AlternatesCase& c, std::ostream* out) { *out << c.name; }

class MarkupAlternatesPages : public ::testing::TestWithParam<AlternatesCase> {};

// Every alternative is the first sentence again inside the same markup, empty
// markup (IMG) included; the sentences after it are never translated.
TEST_P(MarkupAlternatesPages, EachAlternativeOfTheFirstSentenceComesInsideItsMarkup) {
    const AlternatesCase& c = GetParam();
    for (std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
        const AlternatesRun run = RunAlternates(c.page, 3, 4, chunk);
        ASSERT_EQ(run.asked.size(), 1u) << chunk;
        ASSERT_EQ(run.sentences.size(), 3u) << chunk;
        for (unsigned n = 0; n < 3; ++n) {
            EXPECT_EQ(run.sentences[n].text, c.expected(n)) << c.name << " alternative " << n << " chunk " << chunk;
            EXPECT_EQ(run.sentences[n].consumed, c.consumed);
            EXPECT_FALSE(run.sentences[n].alignment.entries.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MarkupAlternatesPages,
    ::testing::Values(
        AlternatesCase{"InlineElement", u"猫は<b>白い</b>。犬は黒い。</p>",
                       [](unsigned n) {
                           return AlternativeOf(u"猫は", n) + u"<b>" + AlternativeOf(u"白い", n) + u"</b>" +
                                  AlternativeOf(u"。", n);
                       },
                       12},
        AlternatesCase{"ElementFirst", u"<b>猫</b>は白い。",
                       [](unsigned n) {
                           return u"<b>" + AlternativeOf(u"猫", n) + u"</b>" + AlternativeOf(u"は白い。", n);
                       },
                       12},
        AlternatesCase{"EmptyMarkup", u"猫は<img src=a.png>白い。",
                       [](unsigned n) {
                           return AlternativeOf(u"猫は", n) + u"<img src=a.png>" + AlternativeOf(u"白い。", n);
                       },
                       20}),
    [](const ::testing::TestParamInfo<AlternatesCase>& info) { return std::string(info.param.name); });

TEST(MarkupAlternates, AtMostTheWantedNumberAndTheRunEndsWithoutAlternativesOrText) {
    EXPECT_EQ(RunAlternates(u"猫は白い。犬は黒い。", 2).sentences.size(), 2u);
    // A text the end of the source ends still gives every alternative.
    EXPECT_EQ(RunAlternates(u"猫は白い", 3).sentences.size(), 3u);
    // Offered fewer than wanted: as many as offered.
    EXPECT_EQ(RunAlternates(u"猫は白い。犬は黒い。", 4, 2).sentences.size(), 2u);
    // None offered: the sentence's markup alone, then the end.
    const AlternatesRun none = RunAlternates(u"猫は<img src=a.png>白い。犬は黒い。", 3, 0);
    ASSERT_EQ(none.sentences.size(), 1u);
    EXPECT_EQ(none.sentences[0].text, u"<img src=a.png>");
    EXPECT_EQ(none.asked, Texts{u"猫は白い。"});
    // Nothing to translate: no alternatives are asked for.
    for (const std::u16string& page : {std::u16string(u"<html><body><hr></body></html>"), std::u16string()}) {
        const AlternatesRun tags = RunAlternates(page, 3);
        EXPECT_TRUE(tags.asked.empty());
        EXPECT_LE(tags.sentences.size(), 1u);
    }
}

// The open markup the text starts inside is open for every alternative.
TEST(MarkupAlternates, TheContextIsOpenForEveryAlternative) {
    const AlternatesRun run = RunAlternates(u"猫は<i>白い</i>。", 3, 4, 3, {u"<html>", u"<body>", u"<b>"});
    ASSERT_EQ(run.sentences.size(), 3u);
    for (unsigned n = 0; n < 3; ++n) {
        EXPECT_EQ(run.sentences[n].text,
                  AlternativeOf(u"猫は", n) + u"<i>" + AlternativeOf(u"白い", n) + u"</i>" + AlternativeOf(u"。", n));
    }
}

// Without a scheme nothing starts the page's body, so the stage that puts in
// the page's base holds every alternative until the end: each still comes
// with its own words' alignment.
TEST(MarkupAlternates, EachKeepsItsAlignmentWhenLaterStagesReadAhead) {
    const AlternatesRun run = RunAlternates(u"猫は<b>白い</b>。犬は黒い。", 3, 4, 3, {}, "");
    ASSERT_EQ(run.asked.size(), 1u);
    ASSERT_EQ(run.sentences.size(), 3u);
    for (const WrittenSentence& sentence : run.sentences)
        EXPECT_EQ(sentence.alignment.entries.size(), run.asked[0].size());
}

}  // namespace
}  // namespace pennaro::je::testing
