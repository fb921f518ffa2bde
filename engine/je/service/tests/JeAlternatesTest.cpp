// The engine's alternates over the build's own translation library and
// data: alternate words with learning, a chosen word put into a translated
// sentence, and alternative translations of a sentence.
#include <gtest/gtest.h>

#include <set>

#include "engine/common/ProgramFolder.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/TokenCorrespondenceStore.h"
#include "engine/je/service/DivedezChainFilters.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/service/tests/CallerObjects.h"
#include "engine/je/service/tests/JeServiceFixture.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::je::testing {
namespace {

constexpr char16_t kRoad[] = u"この道は狭い。";

std::string Utf8Of(std::u16string_view text) {
    std::string out;
    EncodeUtf8(text, out);
    return out;
}
constexpr UINT kRoadWordStart = 2;  // 道

// Every target span of the sentence's alignment lies inside its text.
void ExpectSpansInsideTheText(const WrittenSentence& sentence) {
    for (const SharedWordEntry& e : sentence.alignment.entries)
        for (const TextSpan& span : e.targetSpans) EXPECT_LE(span.start + span.length, sentence.text.size());
}

class JeAlternatesTest : public JeEngineOverLibraryTest {
  protected:
    void SetUp() override {
        JeEngineOverLibraryTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(CreateTranslationEngine(&engine_), S_OK);
        ASSERT_EQ(engine_.As(&words_), S_OK);
        ASSERT_EQ(engine_.As(&alternates_), S_OK);
    }
    void TearDown() override {
        words_.Reset();
        alternates_.Reset();
        engine_.Reset();
        JeEngineOverLibraryTest::TearDown();
    }

    std::u16string Translate(std::u16string_view text) {
        Bstr result;
        EXPECT_EQ(engine_->Translate(Bstr(text).Get(), &result), S_OK);
        return std::u16string(BstrView(result.Get()));
    }
    void Put(std::u16string_view tag, std::u16string_view value) {
        ASSERT_EQ(PutEnginePreference(engine_.Get(), tag, value), S_OK);
    }
    ComPtr<IAlternateWordsInfo2> Alternates(std::u16string_view sentence, UINT start, UINT dictWordLen = 0,
                                            HRESULT expected = S_OK) {
        ComPtr<IDispatch> made;
        EXPECT_EQ(words_->GenerateAlternateWords(Bstr(sentence).Get(), start, start + 1, 0, nullptr, 0, dictWordLen,
                                                 &made),
                  expected);
        ComPtr<IAlternateWordsInfo2> info;
        if (made) {
            EXPECT_EQ(made.As(&info), S_OK);
        }
        return info;
    }
    // GenerateAlternates without context, selection or error interface.
    HRESULT GenerateAlternates(ChunkSource* source, IDispatch* sink, UINT maxAlternates) {
        return alternates_->GenerateAlternates(static_cast<ITranslationSource*>(source), sink, nullptr, maxAlternates,
                                               0, 0, nullptr);
    }
    static std::u16string Target(IAlternateWordsInfo2* info, INT idx) {
        Bstr text;
        EXPECT_EQ(info->GetTrgText(idx, &text), S_OK);
        return std::u16string(BstrView(text.Get()));
    }
    static UINT Count(IAlternateWordsInfo2* info) {
        UINT count = 0;
        EXPECT_EQ(info->get_count(&count), S_OK);
        return count;
    }

    ComPtr<ITranslationEngine3> engine_;
    ComPtr<IAlternateWord3> words_;
    ComPtr<IAlternateTranslation2> alternates_;
};

TEST_F(JeAlternatesTest, AWordsAlternatesAreItsTranslationThenTheOtherSenses) {
    const ComPtr<IAlternateWordsInfo2> info = Alternates(kRoad, kRoadWordStart);
    ASSERT_TRUE(info);
    ASSERT_GE(Count(info.Get()), 3u);
    EXPECT_EQ(Target(info.Get(), 0), u" road");
    EXPECT_EQ(Target(info.Get(), 1), u" path");
    Bstr source;
    ASSERT_EQ(info->GetSrcText(1, &source), S_OK);
    EXPECT_EQ(BstrView(source.Get()), u"道");
    UINT pos = 0;
    ASSERT_EQ(info->GetSrcPOS(1, &pos), S_OK);
    EXPECT_EQ(pos, 1u);  // Noun
    LONG enabled = 0;
    ASSERT_EQ(info->GetEnabled(1, &enabled), S_OK);
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(info->GetTrgText(static_cast<INT>(Count(info.Get())), &source), E_INVALIDARG);
    EXPECT_EQ(info->GetTrgText(-1, &source), E_INVALIDARG);
    EXPECT_EQ(info->EnableAlternate(1, 0), E_NOTIMPL);

    // Simple: the alternate unchanged whatever word is given.
    Bstr text;
    UINT srcPOS = 0, trgPOS = 0, length = 0, id = 0;
    ASSERT_EQ(info->SimpleGenerateChosenInflection(Bstr(u"x").Get(), 9, Bstr(u"y").Get(), 9, 9, 1, &text, &srcPOS,
                                                   &trgPOS, &length, &id),
              S_OK);
    EXPECT_EQ(BstrView(text.Get()), u" path");
    EXPECT_EQ(srcPOS, 1u);

    // Matching compares with the first alternate exactly.
    LONG match = 0;
    ASSERT_EQ(info->CheckWordMatches(Bstr(u"道").Get(), 1, Bstr(u" road").Get(), 0, 0, 0, 1, &match), S_OK);
    EXPECT_EQ(match, 1);
    ASSERT_EQ(info->CheckWordMatches(Bstr(u"道").Get(), 1, Bstr(u" ROAD").Get(), 0, 0, 0, 0, &match), S_OK);
    EXPECT_EQ(match, 0);
    ASSERT_EQ(info->CheckWordMatches(Bstr(u"道").Get(), 1, Bstr(u" lane").Get(), 0, 0, 1, 0, &match), S_OK);
    EXPECT_EQ(match, 1);

    // Inside a word, an empty sentence, no sentence index.
    EXPECT_EQ(Count(Alternates(kRoad, 3).Get()), 0u);
    EXPECT_FALSE(Alternates(u"", 0, 0, E_INVALIDARG));
    EXPECT_EQ(Count(Alternates(kRoad, kRoadWordStart, 0xFFFFFFFF).Get()), 0u);
}

TEST_F(JeAlternatesTest, LearningAChoiceChangesTheNextTranslationOnly) {
    const std::u16string before = Translate(kRoad);
    ASSERT_EQ(before, u"This road is narrow. ");
    ComPtr<IAlternateWordsInfo2> info = Alternates(kRoad, kRoadWordStart);
    ASSERT_TRUE(info);
    const std::u16string chosen = Target(info.Get(), 2);

    EXPECT_EQ(info->LearnChoice(0), S_OK);  // the translation it has
    EXPECT_EQ(Translate(kRoad), before);
    EXPECT_EQ(info->LearnChoice(static_cast<INT>(Count(info.Get()))), E_INVALIDARG);
    Put(u"DontLearnChoice", u"1");
    info = Alternates(kRoad, kRoadWordStart);
    EXPECT_EQ(info->LearnChoice(2), S_OK);
    EXPECT_EQ(Translate(kRoad), before);
    Put(u"DontLearnChoice", u"0");
    Put(u"UseLearning", u"0");
    info = Alternates(kRoad, kRoadWordStart);
    EXPECT_EQ(info->LearnChoice(2), S_OK);
    EXPECT_EQ(Translate(kRoad), before);

    Put(u"UseLearning", u"1");
    info = Alternates(kRoad, kRoadWordStart);
    ASSERT_EQ(info->LearnChoice(2), S_OK);
    const std::u16string learnt = u"This" + chosen + u" is narrow. ";
    EXPECT_EQ(Translate(kRoad), learnt);
    // Index 0 of the object made before learning is the old word: choosing
    // it learns nothing, so the learnt word stays.
    EXPECT_EQ(info->LearnChoice(0), S_OK);
    EXPECT_EQ(Translate(kRoad), learnt);
    // The word's alternates now start with the learnt one and hold the old.
    info = Alternates(kRoad, kRoadWordStart);
    EXPECT_EQ(Target(info.Get(), 0), chosen);
    bool hasRoad = false;
    for (UINT i = 1; i < Count(info.Get()); ++i) hasRoad = hasRoad || Target(info.Get(), static_cast<INT>(i)) == u" road";
    EXPECT_TRUE(hasRoad);
    // Another sentence is not touched.
    EXPECT_EQ(Translate(u"私は学生です。"), u"I am a student. ");

    // A new engine over a library started afresh reads the choice back.
    info.Reset();
    words_.Reset();
    alternates_.Reset();
    engine_.Reset();
    DivedezEngineWrapper::Shutdown();
    ASSERT_EQ(CreateTranslationEngine(&engine_), S_OK);
    EXPECT_EQ(Translate(kRoad), learnt);
}

TEST_F(JeAlternatesTest, AChosenWordReplacesOneSpanAndMovesTheLaterOnes) {
    const ComPtr<IAlternateWordsInfo2> info = Alternates(kRoad, kRoadWordStart);
    ASSERT_TRUE(info);
    ASSERT_EQ(Target(info.Get(), 1), u" path");
    const std::u16string street = Target(info.Get(), 2);
    // "This road is narrow.": この 0+2 -> "This" 0+4, 道 2+1 -> " road" 4+5,
    // 狭い 4+2 -> " narrow" 8+7 (overlapping the new word's span once it
    // grows), は has no English.
    SentenceAlignment alignment;
    const auto entry = [&](std::uint32_t s, std::uint32_t sl, std::uint32_t t, std::uint32_t tl, std::uint32_t pos) {
        SharedWordEntry e;
        e.sourceSpans.push_back({s, sl});
        e.targetSpans.push_back({t, tl});
        e.SetSourcePOS(pos);
        alignment.entries.push_back(std::move(e));
    };
    entry(0, 2, 0, 4, 9);
    entry(2, 1, 4, 5, 1);
    entry(4, 2, 12, 7, 5);
    AlignmentVariants arrays;
    alignment.ToVariantArrays(arrays);
    Bstr sentence(u"This road is narrow.");
    BSTR text = sentence.Detach();
    ASSERT_EQ(info->FancyGenerateChosenInflection(Bstr(kRoad).Get(), 2, 3, &arrays[0], &arrays[1], &arrays[2],
                                                  &arrays[3], &arrays[4], &arrays[5], 2, &text, &arrays[6],
                                                  &arrays[7], &arrays[8], &arrays[9]),
              S_OK);
    const std::u16string result(BstrView(text));
    EXPECT_EQ(result, u"This" + street + u" is narrow.");
    const SentenceAlignment after = SentenceAlignment::FromVariantArrays(arrays);
    ASSERT_EQ(after.entries.size(), 3u);
    EXPECT_EQ(after.entries[0].targetSpans, (std::vector<TextSpan>{{0, 4}}));
    EXPECT_EQ(after.entries[1].targetSpans,
              (std::vector<TextSpan>{{4, static_cast<std::uint32_t>(street.size())}}));
    const auto growth = static_cast<std::uint32_t>(street.size()) - 5;
    EXPECT_EQ(after.entries[2].targetSpans, (std::vector<TextSpan>{{12 + growth, 7}}));
    EXPECT_EQ(result.substr(12 + growth, 7), u" narrow");

    // A start no entry owns and a bad index leave the caller's values alone.
    for (const auto& [start, idx] : {std::pair{3, 1}, std::pair{2, 99}}) {
        EXPECT_EQ(info->FancyGenerateChosenInflection(Bstr(kRoad).Get(), start, start + 1, &arrays[0], &arrays[1],
                                                      &arrays[2], &arrays[3], &arrays[4], &arrays[5], idx, &text,
                                                      &arrays[6], &arrays[7], &arrays[8], &arrays[9]),
                  E_INVALIDARG);
        EXPECT_EQ(BstrView(text), result);
    }
    SysFreeString(text);
}

TEST_F(JeAlternatesTest, AlternativeTranslationsFollowTheSentencesOwn) {
    const auto sink = MakeCallerObject<FancySink>();
    const auto source = MakeCallerObject<ChunkSource>();
    source->chunks = {u"この道は狭い。あの山は高い。"};
    EXPECT_EQ(GenerateAlternates(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()), 1), E_INVALIDARG);
    ASSERT_EQ(GenerateAlternates(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()), 4), S_OK);
    const std::vector<WrittenSentence> sentences = sink->Sentences();
    ASSERT_GE(sentences.size(), 2u);
    EXPECT_LE(sentences.size(), 4u);
    EXPECT_EQ(sentences[0].text, u"This road is narrow. ");
    for (const WrittenSentence& s : sentences) EXPECT_EQ(s.consumed, 7);
    EXPECT_EQ(sentences[1].text, u"This path is narrow.");
    // The alternatives' word spans point into their own text.
    for (std::size_t i = 1; i < sentences.size(); ++i) ExpectSpansInsideTheText(sentences[i]);
    // At most the number asked for.
    const auto two = MakeCallerObject<FancySink>();
    source->chunks = {kRoad};
    const auto again = MakeCallerObject<ChunkSource>();
    again->chunks = {kRoad};
    ASSERT_EQ(GenerateAlternates(again.Get(), static_cast<IFancyTranslationSink*>(two.Get()), 2), S_OK);
    EXPECT_EQ(two->Sentences().size(), 2u);
}

// On HTML (and on SGML, here without a document type) the first sentence's
// alternatives come back one by one inside the sentence's markup, each with
// the length of the sentence as the source wrote it; the sentences after it
// are not translated.
TEST_F(JeAlternatesTest, OnMarkupTheAlternativesComeInsideTheSentencesMarkup) {
    const std::u16string page = u"<p>この<b>道</b>は狭い。あの山は高い。</p>";
    const int sentenceLength = 17;  // "<p>この<b>道</b>は狭い。"
    for (const std::u16string_view markup : {u"HTML", u"SGML"}) {
        SCOPED_TRACE(std::string(markup.begin(), markup.end()));
        Put(u"HTML", u"0");
        Put(u"SGML", u"0");
        Put(markup, u"1");
        const auto sink = MakeCallerObject<FancySink>();
        const auto source = MakeCallerObject<ChunkSource>();
        source->chunks = ChunksOf(page, 4);
        EXPECT_EQ(GenerateAlternates(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()), 1), E_INVALIDARG);
        ASSERT_EQ(GenerateAlternates(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()), 4), S_OK);
        const std::vector<WrittenSentence> sentences = sink->Sentences();
        ASSERT_EQ(sentences.size(), 4u);
        EXPECT_EQ(sentences[0].text, u"<p>This<b> road</b> is narrow. ");
        EXPECT_EQ(sentences[1].text, u"<p>This<b> path</b> is narrow.");
        std::set<std::u16string> texts;
        for (const WrittenSentence& s : sentences) {
            texts.insert(s.text);
            EXPECT_EQ(s.consumed, sentenceLength);
            EXPECT_TRUE(s.text.starts_with(u"<p>This<b> ")) << Utf8Of(s.text);
            EXPECT_NE(s.text.find(u"</b> is narrow."), std::u16string::npos) << Utf8Of(s.text);
            ASSERT_FALSE(s.alignment.entries.empty());
            ExpectSpansInsideTheText(s);
        }
        EXPECT_EQ(texts.size(), sentences.size());

        // At most the number asked for; a plain sink gets them one after another.
        const auto two = MakeCallerObject<PlainSink>();
        const auto again = MakeCallerObject<ChunkSource>();
        again->chunks = {page};
        ASSERT_EQ(GenerateAlternates(again.Get(), static_cast<ITranslationSink*>(two.Get()), 2), S_OK);
        EXPECT_EQ(two->Text(), u"<p>This<b> road</b> is narrow. <p>This<b> path</b> is narrow.");
    }
}

// The alternatives filter of the markup chain: the sentence's own translation
// first, at most the wanted number, each alignment numbered by its place.
TEST_F(JeAlternatesTest, TheMarkupAlternativesAreNumberedFromTheSentencesOwn) {
    struct Filter : DivedezAltTranslationFilter {
        using DivedezAltTranslationFilter::ComputeAlternates;
        using DivedezAltTranslationFilter::DivedezAltTranslationFilter;
    };
    ComPtr<IDispatch> preferences;
    ASSERT_EQ(engine_->get_Preferences(&preferences), S_OK);
    TokenIdAllocator ids;
    TokenTextTable texts;
    TokenCorrespondenceStore correspondences;
    SGMLMarkupTags tags;
    Filter filter(nullptr, &ids, &texts, &correspondences, &tags, preferences.Get(), nullptr, 0, 0, 3);
    std::vector<SGMLAltTranslationFilter::Alternative> alternatives;
    filter.ComputeAlternates({}, kRoad, kNoTokenId, alternatives);
    ASSERT_EQ(alternatives.size(), 3u);  // the library offers four
    EXPECT_EQ(alternatives[0].first, u"This road is narrow. ");
    EXPECT_EQ(alternatives[1].first, u"This path is narrow.");
    for (std::uint32_t n = 0; n < alternatives.size(); ++n) {
        ASSERT_FALSE(alternatives[n].second.empty());
        for (const SharedWordEntry& e : alternatives[n].second) EXPECT_EQ(e.GetDictWordLen(), n);
    }
}

}  // namespace
}  // namespace pennaro::je::testing
