// The alternate words of a word of a translated sentence through the engine
// over the bundled data: the word cut from the sentence, the records and
// their ids, the sense that is inflected, the chosen word put into the
// sentence (and every failure leaving the caller's arrays as they were),
// the matching of other words, learning and switching off a choice, and an
// object used from several threads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/UserDataFolder.h"
#include "engine/common/SentenceAlignment.h"
#include "engine/ej/alternates/ChoiceLearning.h"
#include "engine/ej/alternates/tests/ChoiceFixtures.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "engine/ej/pipeline/tests/FakeTranslationSinks.h"
#include "engine/ej/pipeline/tests/FakeTranslationSources.h"
#include "engine/ej/pipeline/tests/JobTestObjects.h"
#include "engine/ej/scoring/LearningTerm.h"
#include "engine/ej/server/AlternateWordsInfo.h"
#include "engine/ej/server/EngineServiceCore.h"
#include "engine/ej/server/tests/EngineOverDataTest.h"
#include "engine/ej/service/DictionaryLoading.h"
#include "engine/ej/service/UserDataLocations.h"
#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/files/OfdLock.h"
#include "platform/text/TextConversions.h"

namespace pennaro::testing {
namespace {

// An [in, out] text that a call may replace.
struct InOutText {
    explicit InOutText(std::u16string_view text)
        : value(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~InOutText() { SysFreeString(value); }
    std::u16string_view View() const { return BstrView(value); }
    BSTR value;
};

// A translated sentence as a fancy sink got it.
struct Translated {
    std::u16string source;
    std::u16string text;
    SentenceAlignment alignment;

    // The entry whose English is `word`, or -1.
    int EntryOf(std::u16string_view word) const {
        for (std::size_t i = 0; i < alignment.entries.size(); ++i) {
            const auto& spans = alignment.entries[i].sourceSpans;
            if (!spans.empty() && std::u16string_view(source).substr(spans[0].start, spans[0].length) == word &&
                !alignment.entries[i].targetSpans.empty())
                return int(i);
        }
        return -1;
    }
    std::u16string TargetOf(int entry) const {
        const TextSpan& span = alignment.entries[std::size_t(entry)].targetSpans.front();
        return text.substr(span.start, span.length);
    }
};

// One word's request as a client makes it from the sentence.
struct WordRequest {
    std::u16string sentence;
    UINT start = 0, end = 0, srcPOS = 0, trgPOS = 0, dictWordLen = 0;
    std::u16string target;
};

class AlternateWordsTest : public EngineOverDataTest {
  protected:
    Translated Translate(const std::u16string& sentence) {
        const ComPtr<DoneProgress> progress = MakeHeld<DoneProgress>();
        auto sink = MakeObject<FancySink>();
        ComPtr<IDispatch> job;
        EXPECT_EQ(engine_->StartTranslation(static_cast<ITranslationSource*>(Source({sentence}).Get()),
                                            static_cast<IFancyTranslationSink*>(sink.Get()),
                                            static_cast<ISimpleTranslationProgress*>(progress.Get()), nullptr, &job),
                  S_OK);
        EXPECT_TRUE(progress->WaitForDone());
        job.Reset();
        Translated translated{sentence, {}, {}};
        EXPECT_EQ(sink->calls.size(), 1u);
        if (sink->calls.empty()) return translated;
        translated.text = sink->calls[0].text;
        translated.alignment = sink->calls[0].alignment;
        return translated;
    }
    // The request for the English word of the sentence, from its translation.
    WordRequest Request(const std::u16string& sentence, const std::u16string& word) {
        const Translated translated = Translate(sentence);
        const int entry = translated.EntryOf(word);
        EXPECT_GE(entry, 0) << ConvertWideToNarrowAnsi(word);
        WordRequest request;
        request.sentence = sentence;
        if (entry < 0) return request;
        const SharedWordEntry& e = translated.alignment.entries[std::size_t(entry)];
        request.start = e.sourceSpans[0].start;
        request.end = e.sourceSpans[0].start + e.sourceSpans[0].length;
        request.srcPOS = e.GetSourcePOS();
        request.trgPOS = e.GetTargetPOS();
        request.dictWordLen = e.GetDictWordLen();
        request.target = translated.TargetOf(entry);
        return request;
    }
    ComPtr<IAlternateWordsInfo2> Alternates(const WordRequest& r, HRESULT expected = S_OK) {
        ComPtr<IAlternateWord3> words;
        EXPECT_EQ(engine_->QueryInterface(IID_IAlternateWord3, words.AsOutVoid()), S_OK);
        ComPtr<IDispatch> info;
        EXPECT_EQ(words->GenerateAlternateWords(Bstr(r.sentence).Get(), r.start, r.end, r.srcPOS,
                                                Bstr(r.target).Get(), r.trgPOS, r.dictWordLen, &info),
                  expected);
        ComPtr<IAlternateWordsInfo2> alternates;
        if (info) {
            EXPECT_EQ(info->QueryInterface(IID_IAlternateWordsInfo2, alternates.AsOutVoid()), S_OK);
        }
        return alternates;
    }
    static UINT Count(IAlternateWordsInfo2* info) {
        UINT count = 0;
        EXPECT_EQ(info->get_count(&count), S_OK);
        return count;
    }
    static std::u16string Text(IAlternateWordsInfo2* info, INT idx, bool source = false) {
        Bstr text;
        EXPECT_EQ(source ? info->GetSrcText(idx, &text) : info->GetTrgText(idx, &text), S_OK);
        return std::u16string(text.View());
    }
    static LONG Enabled(IAlternateWordsInfo2* info, INT idx) {
        LONG enabled = -1;
        EXPECT_EQ(info->GetEnabled(idx, &enabled), S_OK);
        return enabled;
    }
    static AlternateWordsInfoObject& Object(IAlternateWordsInfo2* info) {
        return *static_cast<AlternateWordsInfoObject*>(info);
    }
    void UseLearning() {
        SetPreference("UseLearning", "1");
        SetPreference("LearningDirectory", "file:///Mine");
        SetPreference("AutomaticallyAdjustLearningValuesBasedOnUserActions", "1");
    }
    // The weights file of the system dictionary in the learning folder.
    static std::string WeightsFile() {
        const std::filesystem::path folder = std::filesystem::path(GetUserDataFolder(kLearningFolder)) / "Mine";
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().string().ends_with("Weights.xml")) return entry.path().string();
        return (folder / "Quillon E to J Dictionary - Weights.xml").string();
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST(AlternateWordCutTest, TheWordIsCutInUnitsOfTheSentence) {
    struct Case {
        UINT start, end;
        std::optional<std::u16string> word;
    };
    const std::u16string sentence = u"I read a book.";
    for (const Case& c : std::vector<Case>{{9, 13, u"book"},
                                           {9, 200, u"book."},
                                           {0, 1, u"I"},
                                           {14, 20, std::nullopt},
                                           {20, 30, std::nullopt},
                                           {5, 5, std::nullopt},
                                           {6, 5, std::nullopt}})
        EXPECT_EQ(CutAlternateWord(sentence, c.start, c.end), c.word) << c.start << "-" << c.end;
}

TEST(PackSourcePOSTest, KeepsEveryFieldApart) {
    struct Case {
        SourcePOSDescriptor fields;
        std::uint32_t packed;
    };
    for (const Case& c : std::vector<Case>{{{7, 7, 15, 3, 3}, 0x3FFF}, {{1, 0, 0, 0, 0}, 0x800},
                                           {{0, 0, 0, 0, 1}, 1}, {{4, 3, 5, 0, 0}, 0x2350}}) {
        EXPECT_EQ(PackSourcePOS(c.fields), c.packed);
        const std::uint32_t p = c.packed;
        EXPECT_EQ((SourcePOSDescriptor{std::int32_t(p >> 11), std::int32_t(p >> 8 & 7), std::int32_t(p >> 4 & 15),
                                       std::int32_t(p >> 2 & 3), std::int32_t(p & 3)}),
                  c.fields);
    }
}

TEST(FinePOSNameTest, ComparesFromTheFirstLetter) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    for (const Case& c : std::vector<Case>{{"N", "NP", -1}, {"NP", "N", 1}, {"N", "N", 0}, {"ADJ01", "ADV01", -1},
                                           {"12N", "N", 0}, {"99", "N", 0}, {"", "VT01", 0}, {"VT01", "VI01", 1}}) {
        const int result = CompareFinePOSNames(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " " << c.b;
    }
}

// Senses of a temporary dictionary by (paraphrase text, category name);
// null for a record without a sense.
class SenseChoiceTest : public ::testing::Test {
  protected:
    const AlternateSense* Sense(const char* text, const char* category) {
        const FinePOS_EX finePOS = dictionary_.AddEntry("word").AddFinePOS();
        finePOS.SetPOS(CategoryCodeOfName(category));
        const Paraphrase_EX paraphrase = finePOS.AddParaphrase();
        paraphrase.SetTargetText(text);
        senses_.push_back(std::make_unique<AlternateSense>(AlternateSense{finePOS, paraphrase}));
        return senses_.back().get();
    }
    Dictionary_EX dictionary_ = MakeTemporaryDictionary();
    std::vector<std::unique_ptr<AlternateSense>> senses_;
};

TEST_F(SenseChoiceTest, TheLastSenseOfTheSameTextWhoseNameSortsFirstIsInflected) {
    struct Case {
        const char* name;
        std::vector<const AlternateSense*> senses;
        std::size_t chosen, inflected;
    };
    const std::vector<Case> cases = {
        {"equal names keep idx", {Sense("kaku", "VT01"), Sense("kaku", "VT01")}, 1, 1},
        {"an earlier name takes over", {Sense("kaku", "VT01"), Sense("kaku", "VI01")}, 0, 1},
        {"the last of several",
         {Sense("kaku", "VT01"), Sense("kaku", "N"), Sense("kaku", "ADJ01"), Sense("kaku", "VT02")}, 0, 2},
        {"another text is passed over", {Sense("kaku", "VT01"), Sense("egaku", "N")}, 0, 0},
        {"a record without a sense is passed over", {Sense("kaku", "VT01"), nullptr}, 0, 0},
        {"a chosen record without a sense stays", {nullptr, Sense("kaku", "N")}, 0, 0},
        {"N sorts before NP", {Sense("hon", "NP"), Sense("hon", "N")}, 0, 1},
        {"NP does not sort before N", {Sense("hon", "N"), Sense("hon", "NP")}, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseSenseToInflect(c.senses, c.chosen), c.inflected) << c.name;
}

TEST_F(AlternateWordsTest, TheWordsRequestIsCheckedAndAnObjectWithoutAlternatesHasNone) {
    WordRequest request = Request(u"I read a book.", u"book");
    for (const auto& [start, end] : std::vector<std::pair<UINT, UINT>>{{14, 15}, {30, 40}, {9, 9}}) {
        WordRequest bad = request;
        bad.start = start;
        bad.end = end;
        EXPECT_FALSE(Alternates(bad, E_INVALIDARG));
    }
    WordRequest toTheEnd = request;
    toTheEnd.end = 1000;  // "book." is looked up
    EXPECT_TRUE(Alternates(toTheEnd));

    WordRequest unknown = request;
    unknown.sentence = u"I read a zqxv.";
    unknown.target = u"zqxv";
    const ComPtr<IAlternateWordsInfo2> none = Alternates(unknown);
    ASSERT_TRUE(none);
    EXPECT_EQ(Count(none.Get()), 0u);
    Bstr text;
    UINT number = 0;
    EXPECT_EQ(none->GetTrgText(0, &text), E_INVALIDARG);
    EXPECT_EQ(none->GetDictID(0, &number), E_INVALIDARG);
    EXPECT_EQ(none->LearnChoice(0), E_INVALIDARG);
}

// Every method that takes idx refuses -1 and the count.
TEST_F(AlternateWordsTest, IndexesOutsideTheListAreRefused) {
    const ComPtr<IAlternateWordsInfo2> info = Alternates(Request(u"I read a book.", u"book"));
    ASSERT_TRUE(info);
    const INT count = INT(Count(info.Get()));
    ASSERT_GE(count, 2);
    for (const INT idx : {-1, count}) {
        Bstr text, result;
        UINT number = 0, a = 0, b = 0, c = 0, d = 0;
        LONG flag = 0;
        EXPECT_EQ(info->GetSrcText(idx, &text), E_INVALIDARG);
        EXPECT_EQ(info->GetTrgText(idx, &text), E_INVALIDARG);
        EXPECT_EQ(info->GetSrcPOS(idx, &number), E_INVALIDARG);
        EXPECT_EQ(info->GetTrgPOS(idx, &number), E_INVALIDARG);
        EXPECT_EQ(info->GetDictID(idx, &number), E_INVALIDARG);
        EXPECT_EQ(info->GetDictWordLen(idx, &number), E_INVALIDARG);
        EXPECT_EQ(info->GetEnabled(idx, &flag), E_INVALIDARG);
        EXPECT_EQ(info->SimpleGenerateChosenInflection(Bstr(u"book").Get(), 0, Bstr(u"本").Get(), 0, 0, idx,
                                                       &result, &a, &b, &c, &d),
                  E_INVALIDARG);
        EXPECT_EQ(info->LearnChoice(idx), E_INVALIDARG);
        EXPECT_EQ(info->EnableAlternate(idx, 0), E_INVALIDARG);
    }
}

TEST_F(AlternateWordsTest, RecordsReadBackAsTheGeneratorGaveThem) {
    const WordRequest request = Request(u"I read a book.", u"book");
    const ComPtr<IAlternateWordsInfo2> info = Alternates(request);
    ASSERT_TRUE(info);
    ASSERT_GE(Count(info.Get()), 2u);
    EXPECT_EQ(Text(info.Get(), 0), request.target);  // the sentence's own translation first
    for (INT i = 0; i < INT(Count(info.Get())); ++i) {
        UINT length = 1, dictID = 0, sourcePOS = 0;
        EXPECT_EQ(info->GetDictWordLen(i, &length), S_OK);
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(Enabled(info.Get(), i), 1);
        // An alternate reported without a source text reads back the word.
        EXPECT_FALSE(Text(info.Get(), i, true).empty());
        // The system dictionary is the list's first entry.
        EXPECT_EQ(info->GetDictID(i, &dictID), S_OK);
        EXPECT_EQ(dictID, 0u);
        EXPECT_EQ(info->GetSrcPOS(i, &sourcePOS), S_OK);
        const AlternateWordRecord& record = Object(info.Get()).Record(std::size_t(i));
        ASSERT_TRUE(record.sense);
        const SourcePOSDescriptor fields =
            BuildSourcePOSDescriptor(record.sense->finePOS, *ProgramFolderCoreTables()->morphology.morphology);
        EXPECT_EQ(sourcePOS, PackSourcePOS(fields));
    }
    EXPECT_EQ(Text(info.Get(), 0, true), u"book");
}

// The chosen verb comes out in the sentence's form whatever srcWord says, and
// in place inside the sentence with the spans after it moved.
TEST_F(AlternateWordsTest, TheChosenWordTakesTheFormOfTheSentencesWord) {
    SetPreference("Politeness", "da");
    const std::u16string sentence = u"I wrote a letter.";
    const Translated translated = Translate(sentence);
    const int entry = translated.EntryOf(u"wrote");
    ASSERT_GE(entry, 0);
    const WordRequest request = Request(sentence, u"wrote");
    const ComPtr<IAlternateWordsInfo2> info = Alternates(request);
    ASSERT_TRUE(info);
    ASSERT_GE(Count(info.Get()), 2u);

    struct Result {
        std::u16string text;
        UINT srcPOS = 0, trgPOS = 0, length = 0, dictID = 0;
        bool operator==(const Result&) const = default;
    };
    const auto simple = [&](INT idx, const char16_t* srcWord) {
        Result r;
        Bstr text;
        EXPECT_EQ(info->SimpleGenerateChosenInflection(Bstr(srcWord).Get(), request.srcPOS,
                                                       Bstr(request.target).Get(), request.trgPOS,
                                                       request.dictWordLen, idx, &text, &r.srcPOS, &r.trgPOS,
                                                       &r.length, &r.dictID),
                  S_OK);
        r.text = text.View();
        return r;
    };
    INT changed = -1;
    for (INT idx = 0; idx < INT(Count(info.Get())); ++idx) {
        const Result r = simple(idx, u"wrote");
        EXPECT_EQ(simple(idx, u""), r);
        EXPECT_EQ(simple(idx, u"anything else"), r);
        EXPECT_EQ(r.srcPOS, request.srcPOS);
        ASSERT_FALSE(r.text.empty());
        // The past form: it ends as the sentence's word ends.
        EXPECT_EQ(r.text.back(), request.target.back()) << ConvertWideToNarrowAnsi(r.text);
        if (idx == 0) {
            EXPECT_EQ(r.text, request.target);
        }
        if (changed < 0 && r.text.size() != request.target.size()) changed = idx;
    }
    ASSERT_GE(changed, 0) << "no alternate of another length";

    // In place: the arrays as the sink gave them.
    const Result chosen = simple(changed, u"wrote");
    AlignmentVariants arrays;
    translated.alignment.ToVariantArrays(arrays);
    InOutText text(translated.text);
    ASSERT_EQ(info->FancyGenerateChosenInflection(Bstr(sentence).Get(), INT(request.start), INT(request.end),
                                                  &arrays[0], &arrays[1], &arrays[2], &arrays[3], &arrays[4],
                                                  &arrays[5], changed, &text.value, &arrays[6], &arrays[7],
                                                  &arrays[8], &arrays[9]),
              S_OK);
    const SentenceAlignment after = SentenceAlignment::FromVariantArrays(arrays);
    const TextSpan before = translated.alignment.entries[std::size_t(entry)].targetSpans.front();
    const std::int64_t growth = std::int64_t(chosen.text.size()) - std::int64_t(request.target.size());
    const std::u16string written(text.View());
    EXPECT_EQ(written.substr(before.start, chosen.text.size()), chosen.text);
    EXPECT_EQ(std::int64_t(written.size()), std::int64_t(translated.text.size()) + growth);
    ASSERT_EQ(after.entries.size(), translated.alignment.entries.size());
    for (std::size_t i = 0; i < after.entries.size(); ++i) {
        const auto& was = translated.alignment.entries[i].targetSpans;
        const auto& now = after.entries[i].targetSpans;
        ASSERT_EQ(now.size(), was.size()) << i;
        for (std::size_t s = 0; s < now.size(); ++s) {
            if (i == std::size_t(entry)) continue;
            EXPECT_EQ(std::int64_t(now[s].start), was[s].start > before.start ? was[s].start + growth : was[s].start)
                << i;
            EXPECT_EQ(now[s].length, was[s].length);
        }
    }
    const SharedWordEntry& word = after.entries[std::size_t(entry)];
    EXPECT_EQ(word.targetSpans.front().length, chosen.text.size());
    EXPECT_EQ(word.GetDictId(), chosen.dictID);
    EXPECT_EQ(word.GetTargetPOS(), chosen.trgPOS);
}

// A choice whose paraphrase takes another case particle than the sentence
// shows (a fixture dictionary after the system dictionary): the particle is
// put in place, and every other word's span still covers its own text.
TEST_F(AlternateWordsTest, AChoiceTakingAnotherParticleChangesItInTheSentence) {
    test::ChoiceDictionary frames(7);
    frames.Add("watch", "VT01", "見送r", "VCr", "(NP =<kara> :PostP)");
    SetUserDictionaryOpener([&](const std::string&, std::uint16_t) { return frames.Dictionary(); });
    struct Restore {
        ~Restore() { SetUserDictionaryOpener({}); }
    } restore;
    SetPreference("Dictionary_1", "file:///Frames.MQUEJ");
    const std::u16string sentence = u"I watch him.";
    const Translated translated = Translate(sentence);
    const int entry = translated.EntryOf(u"watch");
    ASSERT_GE(entry, 0);
    const TextSpan word = translated.alignment.entries[std::size_t(entry)].targetSpans.front();
    ASSERT_GE(word.start, 1u);
    ASSERT_EQ(translated.text[word.start - 1], u'\u3092') << "the sentence shows no を before its verb";
    const WordRequest request = Request(sentence, u"watch");
    const ComPtr<IAlternateWordsInfo2> info = Alternates(request);
    ASSERT_TRUE(info);
    INT chosen = -1;
    for (INT i = 0; i < INT(Count(info.Get())); ++i)
        if (Text(info.Get(), i) == u"\u898B\u9001\u308B") chosen = i;
    ASSERT_GE(chosen, 0) << "the fixture's translation is not offered";

    AlignmentVariants arrays;
    translated.alignment.ToVariantArrays(arrays);
    InOutText text(translated.text);
    ASSERT_EQ(info->FancyGenerateChosenInflection(Bstr(sentence).Get(), INT(request.start), INT(request.end),
                                                  &arrays[0], &arrays[1], &arrays[2], &arrays[3], &arrays[4],
                                                  &arrays[5], chosen, &text.value, &arrays[6], &arrays[7],
                                                  &arrays[8], &arrays[9]),
              S_OK);
    const std::u16string written(text.View());
    const SentenceAlignment after = SentenceAlignment::FromVariantArrays(arrays);
    ASSERT_EQ(after.entries.size(), translated.alignment.entries.size());
    const TextSpan now = after.entries[std::size_t(entry)].targetSpans.front();
    ASSERT_GE(now.start, 2u);
    EXPECT_EQ(written.substr(now.start - 2, 2), u"\u304B\u3089") << ConvertWideToNarrowAnsi(written);
    EXPECT_EQ(written.substr(now.start, 2), u"\u898B\u9001");
    for (std::size_t i = 0; i < after.entries.size(); ++i) {
        if (i == std::size_t(entry)) continue;
        const auto& was = translated.alignment.entries[i].targetSpans;
        const auto& is = after.entries[i].targetSpans;
        ASSERT_EQ(is.size(), was.size());
        for (std::size_t s = 0; s < is.size(); ++s) {
            // A span that held the particle holds the new one.
            const std::u16string old = translated.text.substr(was[s].start, was[s].length);
            const std::u16string mine = written.substr(is[s].start, is[s].length);
            EXPECT_TRUE(mine == old || (old == u"\u3092" && mine == u"\u304B\u3089"))
                << i << ": " << ConvertWideToNarrowAnsi(old) << " / " << ConvertWideToNarrowAnsi(mine);
        }
    }
}

// Dictionary ids are positions in the preferences' numbered list: a fixture
// dictionary listed first gives 0, the system dictionary after it 1.
TEST_F(AlternateWordsTest, DictionaryIdsArePositionsInTheList) {
    test::ChoiceDictionary mine(7);
    mine.Add("book", "N", "冊子", "N");
    SetUserDictionaryOpener([&](const std::string&, std::uint16_t) { return mine.Dictionary(); });
    struct Restore {
        ~Restore() { SetUserDictionaryOpener({}); }
    } restore;
    SetPreference("Dictionary_0", "file:///Mine.MQUEJ");
    SetPreference("Dictionary_1", "builtin://Quillon E to J Dictionary.sdej");
    const ComPtr<IAlternateWordsInfo2> info = Alternates(Request(u"I read a book.", u"book"));
    ASSERT_TRUE(info);
    std::set<UINT> system;
    bool found = false;
    for (INT i = 0; i < INT(Count(info.Get())); ++i) {
        UINT id = 0;
        ASSERT_EQ(info->GetDictID(i, &id), S_OK);
        if (Text(info.Get(), i) == u"\u518A\u5B50") {
            EXPECT_EQ(id, 0u);
            found = true;
        } else {
            system.insert(id);
        }
    }
    EXPECT_TRUE(found) << "the fixture's translation is not offered";
    EXPECT_EQ(system, std::set<UINT>{1u});
}

// Each failure leaves the caller's arrays and sentence as they were passed.
TEST_F(AlternateWordsTest, AFailedPlacementChangesNothing) {
    const std::u16string sentence = u"I wrote a letter.";
    const Translated translated = Translate(sentence);
    const int entry = translated.EntryOf(u"wrote");
    ASSERT_GE(entry, 0);
    const WordRequest request = Request(sentence, u"wrote");
    const ComPtr<IAlternateWordsInfo2> info = Alternates(request);
    ASSERT_TRUE(info);
    const INT count = INT(Count(info.Get()));
    ASSERT_GE(count, 1);

    struct Case {
        const char* name;
        INT start, end, idx;
        std::function<void(SentenceAlignment&)> spoil;
    };
    const INT start = INT(request.start), end = INT(request.end);
    const std::vector<Case> cases = {
        {"no entry at srcWordStart", INT(sentence.size()) - 1 + 100, INT(sentence.size()) + 100, 0, nullptr},
        {"the entry has no target span", start, end, 0,
         [&](SentenceAlignment& a) { a.entries[std::size_t(entry)].targetSpans.clear(); }},
        {"idx out of range", start, end, count, nullptr},
        {"idx -1", start, end, -1, nullptr},
        {"reversed bounds", end, start, 0, nullptr},
        {"negative bounds", -3, end, 0, nullptr},
        {"a span outside the sentence", start, end, 0,
         [&](SentenceAlignment& a) { a.entries[std::size_t(entry)].targetSpans.front().start = 1000; }},
        {"a span running past the sentence", start, end, 0,
         [&](SentenceAlignment& a) { a.entries[std::size_t(entry)].targetSpans.front().length = 0xFFFFFFF0u; }},
    };
    for (const Case& c : cases) {
        SentenceAlignment alignment = translated.alignment;
        if (c.spoil) c.spoil(alignment);
        AlignmentVariants arrays, passed;
        alignment.ToVariantArrays(arrays);
        alignment.ToVariantArrays(passed);
        InOutText text(translated.text);
        EXPECT_EQ(info->FancyGenerateChosenInflection(Bstr(sentence).Get(), c.start, c.end, &arrays[0], &arrays[1],
                                                      &arrays[2], &arrays[3], &arrays[4], &arrays[5], c.idx,
                                                      &text.value, &arrays[6], &arrays[7], &arrays[8],
                                                      &arrays[9]),
                  E_INVALIDARG)
            << c.name;
        EXPECT_EQ(text.View(), translated.text) << c.name;
        EXPECT_EQ(SentenceAlignment::FromVariantArrays(arrays).ToFlatArrays(),
                  SentenceAlignment::FromVariantArrays(passed).ToFlatArrays())
            << c.name;
    }
}

TEST_F(AlternateWordsTest, OtherWordsMatchTheirOwnWord) {
    const WordRequest go = Request(u"I go to school.", u"go");
    const ComPtr<IAlternateWordsInfo2> info = Alternates(go);
    ASSERT_TRUE(info);
    const WordRequest went = Request(u"I went to school.", u"went");
    const WordRequest school = Request(u"I went to school.", u"school");
    const auto matches = [&](const WordRequest& other, const char16_t* english, LONG any) {
        LONG result = -1;
        EXPECT_EQ(info->CheckWordMatches(Bstr(english).Get(), other.srcPOS, Bstr(other.target).Get(), other.trgPOS,
                                         other.dictWordLen, any, 0, &result),
                  S_OK);
        return result;
    };
    EXPECT_EQ(matches(went, u"went", 0), 1);
    // A noun's translation is of another class: no match, unless any
    // translation may match (then the English decides).
    EXPECT_EQ(matches(school, u"went", 0), 0);
    EXPECT_EQ(matches(school, u"went", 1), 1);
    EXPECT_EQ(matches(went, u"school", 0), 0);
}

// Learning through the system dictionary's learning file.
TEST_F(AlternateWordsTest, LearningFollowsThePreferences) {
    UseLearning();
    struct Case {
        const char* adjust;  // null: absent
        const char* strength;
        int steps;
    };
    const std::vector<Case> cases = {
        {nullptr, "Strong", 0}, {"0", "Strong", 0}, {"1", "strong", 3},
        {"1", "Weak", 1},       {"1", "Bogus", 2},  {"2x", "NORMAL", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adjust ? c.adjust : "absent") + " " + c.strength);
        SetPreference("AutomaticallyAdjustLearningValuesBasedOnUserActions", c.adjust ? c.adjust : "");
        SetPreference("LearningStrength", c.strength);
        const ComPtr<IAlternateWordsInfo2> info = Alternates(Request(u"I read a book.", u"book"));
        ASSERT_TRUE(info);
        ASSERT_GE(Count(info.Get()), 2u);
        const AlternateWordsInfoObject& object = Object(info.Get());
        const TranslationChoice sense = *object.Record(1).sense;
        const auto home = ResolveChoice(sense, object.Generator().dictionary);
        ASSERT_TRUE(home);
        ChoiceLearningInterface* learning = LearningInterfaceOf(*home);
        ASSERT_NE(learning, nullptr);
        float value = 0;
        if (!learning->GetLearned(home->finePOS, home->paraphrase, &value)) value = 0;
        float expected = value;
        for (int i = 0; i < c.steps; ++i) expected = LearnedUseWeight(expected);
        const std::string file = Contents(WeightsFile());

        EXPECT_EQ(info->LearnChoice(1), S_OK);
        float now = 0;
        if (!learning->GetLearned(home->finePOS, home->paraphrase, &now)) now = 0;
        EXPECT_FLOAT_EQ(now, expected);
        if (c.steps == 0) {
            EXPECT_EQ(Contents(WeightsFile()), file);
        } else {
            EXPECT_NE(Contents(WeightsFile()), file);
        }
    }
}

TEST_F(AlternateWordsTest, ASwitchedOffAlternateIsListedSwitchedOff) {
    UseLearning();
    const WordRequest request = Request(u"I read a book.", u"book");
    const ComPtr<IAlternateWordsInfo2> info = Alternates(request);
    ASSERT_TRUE(info);
    ASSERT_GE(Count(info.Get()), 2u);
    const std::u16string off = Text(info.Get(), 1);
    EXPECT_EQ(info->EnableAlternate(1, 0), S_OK);
    EXPECT_EQ(Enabled(info.Get(), 1), 0);
    const ComPtr<IAlternateWordsInfo2> again = Alternates(request);
    ASSERT_TRUE(again);
    for (INT i = 0; i < INT(Count(again.Get())); ++i)
        EXPECT_EQ(Enabled(again.Get(), i), Text(again.Get(), i) == off ? 0 : 1) << i;
    EXPECT_EQ(info->EnableAlternate(1, 1), S_OK);
    EXPECT_EQ(Enabled(info.Get(), 1), 1);
}

// Runs in a child process holding the lock of the learning store until its
// pipe closes.
class LockHolder {
  public:
    explicit LockHolder(const std::string& lockFile) {
        int ready[2], release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            const bool held = fd >= 0 && TryLockRange(fd, RangeLockKind::Exclusive, 0, 0);
            const char answer = held ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            char ignored;
            (void)!::read(release[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char answer = 0;
        held_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() {
        ::close(release_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    bool Held() const { return held_; }

  private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

TEST_F(AlternateWordsTest, AChoiceTheStoreCannotTakeIsReportedAndChangesNothing) {
    UseLearning();
    SetPreference("LearningStrength", "Normal");
    const ComPtr<IAlternateWordsInfo2> info = Alternates(Request(u"I read a book.", u"book"));
    ASSERT_TRUE(info);
    ASSERT_GE(Count(info.Get()), 2u);
    ASSERT_EQ(info->LearnChoice(1), S_OK);  // the file exists from here on
    const AlternateWordsInfoObject& object = Object(info.Get());
    const auto home = ResolveChoice(*object.Record(1).sense, object.Generator().dictionary);
    ASSERT_TRUE(home);
    ChoiceLearningInterface* learning = LearningInterfaceOf(*home);
    ASSERT_NE(learning, nullptr);
    float before = 0;
    ASSERT_TRUE(learning->GetLearned(home->finePOS, home->paraphrase, &before));
    const std::string file = Contents(WeightsFile());

    const LockHolder holder(WeightsFile() + ".lock");
    ASSERT_TRUE(holder.Held());
    const auto expectReported = [&](HRESULT hr) {
        EXPECT_EQ(hr, E_FAIL);
        ComPtr<IErrorInfo> error;
        ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
        Bstr description;
        ASSERT_EQ(error->GetDescription(&description), S_OK);
        EXPECT_NE(std::u16string(description.View()).find(u"locked"), std::u16string::npos);
    };
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(info->QueryInterface(IID_ISupportErrorInfo, support.AsOutVoid()), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IAlternateWordsInfo2), S_OK);
    expectReported(info->LearnChoice(1));
    expectReported(info->EnableAlternate(1, 0));
    EXPECT_EQ(Enabled(info.Get(), 1), 1);
    float after = 0;
    ASSERT_TRUE(learning->GetLearned(home->finePOS, home->paraphrase, &after));
    EXPECT_EQ(after, before);
    EXPECT_EQ(Contents(WeightsFile()), file);
}

// The object reads the record it was made with: replacing and releasing the
// engine's preferences changes nothing for it.
TEST_F(AlternateWordsTest, AnObjectOutlivesThePreferencesItWasMadeWith) {
    const WordRequest request = Request(u"I read a book.", u"book");
    const ComPtr<IAlternateWordsInfo2> info = Alternates(request);
    ASSERT_TRUE(info);
    const UINT count = Count(info.Get());
    ComPtr<IDispatch> other;
    ASSERT_EQ(engine_->GetDefaultPreferences(&other), S_OK);
    PreferencesAccessor(other.Get()).PutDictionaryList({});
    ASSERT_EQ(engine_->put_Preferences(other.Get()), S_OK);
    other.Reset();
    EXPECT_EQ(Count(info.Get()), count);
    Bstr text;
    UINT a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(info->SimpleGenerateChosenInflection(Bstr(u"book").Get(), request.srcPOS, Bstr(request.target).Get(),
                                                   request.trgPOS, request.dictWordLen, 1, &text, &a, &b, &c, &d),
              S_OK);
    EXPECT_EQ(text.View(), Text(info.Get(), 1));
}

// Two threads on one object while a third makes another (run under tsan).
TEST_F(AlternateWordsTest, ThreadsShareAnObject) {
    const WordRequest request = Request(u"I wrote a letter.", u"wrote");
    const ComPtr<IAlternateWordsInfo2> info = Alternates(request);
    ASSERT_TRUE(info);
    ASSERT_GE(Count(info.Get()), 2u);
    std::atomic<int> failures{0};
    const auto inApartment = [](std::function<void()> work) {
        return std::thread([work] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            work();
            CoUninitialize();
        });
    };
    std::thread matcher = inApartment([&] {
        for (int i = 0; i < 50; ++i) {
            LONG result = -1;
            if (FAILED(info->CheckWordMatches(Bstr(u"write").Get(), request.srcPOS, Bstr(request.target).Get(),
                                              request.trgPOS, request.dictWordLen, 0, 0, &result)))
                ++failures;
        }
    });
    std::thread inflector = inApartment([&] {
        for (int i = 0; i < 50; ++i) {
            Bstr text;
            UINT a = 0, b = 0, c = 0, d = 0;
            if (FAILED(info->SimpleGenerateChosenInflection(Bstr(u"wrote").Get(), request.srcPOS,
                                                            Bstr(request.target).Get(), request.trgPOS,
                                                            request.dictWordLen, i % 2, &text, &a, &b, &c, &d)))
                ++failures;
        }
    });
    std::thread maker = inApartment([&] {
        for (int i = 0; i < 5; ++i)
            if (!Alternates(Request(u"I read a book.", u"book"))) ++failures;
    });
    matcher.join();
    inflector.join();
    maker.join();
    EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace pennaro::testing
