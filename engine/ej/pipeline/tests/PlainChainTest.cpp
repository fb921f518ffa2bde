// The plain-text chain over the bundled data: the caller's text from its
// source object to its sink object, the sentence-end stage the source calls
// for, the preferences' e-mail prefix flag and rule files, and Stop.
#include "engine/ej/pipeline/ZREJBTranslator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BundledPreferences.h"
#include "FakeTranslationSinks.h"
#include "FakeTranslationSources.h"
#include "engine/common/POSMarkers.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/service/DictionaryLocations.h"
#include "engine/ej/service/EngineExceptions.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/LocalPreferences.h"

namespace pennaro {
namespace {

using testing::BundledPreferences;
using testing::FakeCharacterSource;
using testing::FakeSentence;
using testing::FakeSentenceSource;
using testing::FancySink;
using testing::MakeObject;
using testing::PlainSink;

// Drives the whole translator chain between fake source and sink objects and checks what the sink
// receives. A typical test puts settings into the preferences, builds a chain through the
// fixture's helper, runs it and reads the calls the sink recorded. Settings have to be put before
// the chain is built, because the helper takes a view of the preferences and their decoding
// settings at that moment. The core tables are loaded once and shared by the tests, while
// preferences and warnings belong to a single test. Rule files are either missing on purpose or
// written by the tests themselves.
class PlainChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tables_ = SharedCoreTables(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    }
    static void TearDownTestSuite() { tables_.reset(); }

    // A chain over the preferences as they stand; rule-file warnings are
    // collected in `warnings`.
    std::unique_ptr<ZREJBTranslator> Chain(IUnknown* source, IUnknown* sink) {
        // The view is kept in the fixture so that it outlives the returned chain. A second call
        // replaces it and destroys the view handed to the earlier chain, so a test with two chains
        // runs the first to its end before building the next.
        view_ = std::make_unique<LocalPreferences>(preferences.Dispatch(), nullptr, false);
        return std::make_unique<ZREJBTranslator>(
            *view_, source, sink, nullptr, view_->GetDecorePrefs(), *tables_,
            [this](const std::string& path) { warnings.push_back(path); });
    }
    // The consumed counts of the sink's calls.
    static std::vector<INT> Consumed(const FancySink& sink) {
        std::vector<INT> counts;
        for (const auto& call : sink.calls) counts.push_back(call.inputTextConsumed);
        return counts;
    }

    // GoogleTest makes a new fixture object for each test, so a setting put here never reaches the
    // next test. It is declared before the view made from it, and so is destroyed after it.
    BundledPreferences preferences;
    std::unique_ptr<LocalPreferences> view_;
    std::vector<std::string> warnings;
    // Static because the suite's set-up and tear-down run without a fixture object. The chains
    // take the tables by reference, so they must stay loaded until the last test is done.
    static std::shared_ptr<const CoreTables> tables_;
};

std::shared_ptr<const CoreTables> PlainChainTest::tables_;

TEST_F(PlainChainTest, TranslatesACharacterSourceSentenceBySentence) {
    const std::u16string text = u"I read a book. She reads.";
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {text};
    auto sink = MakeObject<FancySink>();
    // The cast picks the interface through which the sink is turned into the IUnknown pointer that
    // the helper takes.
    auto chain = Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()));
    EXPECT_FALSE(chain->SourceSplitsSentences());
    chain->Run();

    ASSERT_EQ(sink->calls.size(), 2u);
    // The blank between the sentences starts the second.
    EXPECT_EQ(Consumed(*sink), (std::vector<INT>{14, 11}));
    EXPECT_NE(sink->calls[0].text.find(u"本"), std::u16string::npos);
    // The sum of the two consumed counts, 14 + 11 = 25, is the length of the whole text, so no
    // character is lost or counted twice.
    EXPECT_EQ(chain->CharactersDone(), static_cast<std::int32_t>(text.size()));
    EXPECT_FALSE(chain->Stopped());
    EXPECT_TRUE(warnings.empty());
}

// The same texts split by the source itself and by the finder: the source's
// sentences are kept whole, and the last one ends though it has no stop.
TEST_F(PlainChainTest, ASentenceSourceEndsEverySentenceItReturnsAndNoOther) {
    // The first text has a stop in its middle and the second has none, so a chain that looked for
    // sentence ends itself would cut the first one.
    const std::vector<std::u16string> texts = {u"It rains. It snows.", u"Birds sing"};

    auto sentences = MakeObject<FakeSentenceSource>();
    for (const auto& text : texts) sentences->sentences.push_back(FakeSentence{text, {}});
    auto splitSink = MakeObject<FancySink>();
    auto split = Chain(sentences.Get(), static_cast<IFancyTranslationSink*>(splitSink.Get()));
    EXPECT_TRUE(split->SourceSplitsSentences());
    split->Run();
    // 19 is the full length of "It rains. It snows." and 10 that of "Birds sing": one sink call
    // for each sentence the source returned.
    EXPECT_EQ(Consumed(*splitSink), (std::vector<INT>{19, 10}));

    auto chunks = MakeObject<FakeCharacterSource>();
    for (const auto& text : texts) chunks->chunks.push_back(text);
    auto foundSink = MakeObject<FancySink>();
    auto found = Chain(chunks.Get(), static_cast<IFancyTranslationSink*>(foundSink.Get()));
    found->Run();
    // An assertion that ends the test, since the next line reads the first call. Only a lower
    // bound is set on the number of calls.
    ASSERT_GE(foundSink->calls.size(), 2u);
    EXPECT_EQ(foundSink->calls[0].inputTextConsumed, 9);  // "It rains."
}

TEST_F(PlainChainTest, PartOfSpeechSettingsAreCollectedPerSentence) {
    auto source = MakeObject<FakeSentenceSource>();
    FakeSentence sentence{u"Birds sing.", {}};
    // Start 0 and length 5 cover characters 0 to 4, "Birds". The three arrays run in parallel:
    // entry 0 of each together makes one setting.
    testing::PutNumbers(sentence.arrays.starts, VT_I4, {0});
    testing::PutNumbers(sentence.arrays.lengths, VT_I4, {5});
    testing::PutNames(sentence.arrays.names, {u"Noun"}, false);
    source->sentences.push_back(std::move(sentence));
    source->sentences.push_back(FakeSentence{u"They fly.", {}});
    auto sink = MakeObject<FancySink>();
    auto chain = Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()));
    chain->Run();

    ASSERT_EQ(sink->calls.size(), 2u);
    // Only the first sentence has a setting: one noun over its first word.
    ASSERT_EQ(chain->POSSettings().size(), 1u);
    // The settings are grouped by sentence, so the single entry holds the records of the first
    // sentence, and the second sentence adds no entry of its own.
    const auto& records = chain->POSSettings().begin()->second;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].code, UserPOSCodeOfMarker(43));  // POSNoun
    // The character range has been turned into tokens of the sentence; an empty list would mean
    // that the setting matched no word.
    EXPECT_FALSE(records[0].tokens.empty());
}

TEST_F(PlainChainTest, TheEMailPrefixFlagFollowsThePreferences) {
    struct Case {
        const char* tag;
        const char* value;
        bool handles;
    };
    // The flag is on by default, follows its own tag, and is off for HTML even though its own tag
    // is not set in that row.
    const Case cases[] = {
        {nullptr, nullptr, true},
        {"HandleInputEMailPrefixes", "0", false},
        {"HandleInputEMailPrefixes", "1", true},
        {"HTML", "1", false},
    };
    for (const Case& c : cases) {
        // New preferences for each row, so that a tag put by one row cannot decide the next.
        BundledPreferences fresh;
        if (c.tag != nullptr) fresh.Put(c.tag, c.value);
        LocalPreferences view(fresh.Dispatch(), nullptr, false);
        auto source = MakeObject<FakeCharacterSource>();
        auto sink = MakeObject<PlainSink>();
        ZREJBTranslator chain(view, source.Get(), static_cast<ITranslationSink*>(sink.Get()),
                              nullptr, view.GetDecorePrefs(), *tables_);
        // The chain is never run: the reader's flag is already settled when the chain has been
        // constructed.
        EXPECT_EQ(chain.Reader().HandleEMailPrefixes(), c.handles) << (c.tag ? c.tag : "none");
    }
    SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
}

TEST_F(PlainChainTest, StopEndsTheRunAtTheNextStepWithACancel) {
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"I read a book. She reads. He writes."};
    auto sink = MakeObject<FancySink>();
    auto chain = Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()));
    // Stop is called from inside the first sink call, so that sentence counts as delivered and the
    // run ends before a second call. The lambda holds the chain by reference, so the chain has to
    // outlive the run.
    sink->onCall = [&] { chain->Stop(); };
    EXPECT_THROW(chain->Run(), UserCanceledException);
    EXPECT_TRUE(chain->Stopped());
    EXPECT_EQ(sink->calls.size(), 1u);

    auto early = Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()));
    // A stop made before Run is not forgotten: Run throws at once, and the sink still has only the
    // one call from the first chain.
    early->Stop();
    EXPECT_THROW(early->Run(), UserCanceledException);
    EXPECT_EQ(sink->calls.size(), 1u);
}

TEST_F(PlainChainTest, RuleFilesThatCannotBeLoadedAreToldOnceEachAndTheTextIsTranslated) {
    preferences.Put("UseUserSEF", "1");
    preferences.Put("UserSEFFile_0", "ends.sef");
    preferences.Put("UsePreEdit", "1");
    preferences.Put("PreEditFile_0", "before.ped");
    preferences.Put("UsePostEdit", "1");
    preferences.Put("PostEditFile_0", "before.ped");  // the same file twice: told once
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"I read a book. She reads."};
    auto sink = MakeObject<FancySink>();
    auto chain = Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()));
    chain->Run();

    const std::string preEdit = view_->GetPreEditFile();
    const std::string sentenceEnds = view_->GetDecorePrefs().userSentenceEndFile;
    // Without these two checks, empty names could make the comparisons below succeed for no good
    // reason.
    ASSERT_FALSE(preEdit.empty());
    ASSERT_FALSE(sentenceEnds.empty());
    EXPECT_EQ(view_->GetPostEditFile(), preEdit);
    // The warnings carry the paths as the view resolves them, the pre-edit file ahead of the
    // sentence-end file. The post-edit setting gives the same path as the pre-edit one and adds no
    // third entry.
    EXPECT_EQ(warnings, (std::vector<std::string>{preEdit, sentenceEnds}));
    EXPECT_EQ(sink->calls.size(), 2u);
}

TEST_F(PlainChainTest, RuleFilesNamedButSwitchedOffAreNotTold) {
    // The three files are named without their "Use" settings, and that alone must keep them from
    // being loaded and warned about.
    preferences.Put("UserSEFFile_0", "ends.sef");
    preferences.Put("PreEditFile_0", "before.ped");
    preferences.Put("PostEditFile_0", "after.ped");
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"She reads."};
    auto sink = MakeObject<FancySink>();
    auto chain = Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()));
    chain->Run();
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(sink->calls.size(), 1u);
}

// Writes a rule file (UTF-16 with its byte-order mark) where the location
// names it, and returns the location.
std::string WriteRuleFile(const std::string& location, std::u16string_view lines) {
    // Binary mode keeps the stream from changing line ends, which would insert a single byte and
    // shift all later UTF-16 units. Truncation drops the rules an earlier run may have left.
    std::ofstream out(DictionaryLocationToPath(location), std::ios::binary | std::ios::trunc);
    out << "\xFF\xFE";
    // Low byte first, to agree with the FF FE mark: U+672C is written as 2C 67.
    for (char16_t c : lines) out << static_cast<char>(c & 0xFF) << static_cast<char>(c >> 8);
    return location;
}

TEST_F(PlainChainTest, PostEditFileOfThePreferencesEditsTheTranslation) {
    // The translation's 本 becomes BOOK where the source says book.
    preferences.Put("UsePostEdit", "1");
    preferences.Put("PostEditFile_0",
                    WriteRuleFile("names.PSTEJ", u"1\t1\tbook\t1\t1\t\u672C\t1\t0\t0\tBOOK\r\n"));
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"I read a book. She reads."};
    auto sink = MakeObject<FancySink>();
    auto chain = Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()));
    chain->Run();
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(sink->calls.size(), 2u);
    EXPECT_NE(sink->calls[0].text.find(u"BOOK"), std::u16string::npos);
    EXPECT_EQ(sink->calls[0].text.find(u"\u672C"), std::u16string::npos);
}

TEST_F(PlainChainTest, PreEditFileOfThePreferencesEditsTheSentenceBeforeTranslation) {
    // "book" becomes "novel" before the translator reads the sentence.
    auto translate = [&](const std::u16string& text) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks = {text};
        auto sink = MakeObject<FancySink>();
        auto chain = Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()));
        chain->Run();
        return sink;
    };
    // Both reference translations are made before the pre-edit settings are put, because each call
    // builds a chain from the preferences as they are then.
    const auto plain = translate(u"I read a book. She reads.");
    const auto novel = translate(u"I read a novel. She reads.");
    preferences.Put("UsePreEdit", "1");
    preferences.Put("PreEditFile_0",
                    WriteRuleFile("books.PREEJ", u"1\t1\tbook\t1\t1\t\t1\t0\t0\tnovel\r\n"));
    for (const std::u16string lineEnd : {u" ", u"\r\n"}) {
        const std::u16string first = u"I read a" + lineEnd + u"book.";
        const auto edited = translate(first + u" She reads.");
        EXPECT_TRUE(warnings.empty());
        ASSERT_EQ(edited->calls.size(), 2u);
        ASSERT_EQ(novel->calls.size(), 2u);
        // Only the version with a blank is compared with the "novel" text. For CR LF the test
        // checks the counts, the alignment and the second sentence.
        if (lineEnd == u" ") {
            EXPECT_EQ(edited->calls[0].text, novel->calls[0].text);
            EXPECT_NE(edited->calls[0].text, plain->calls[0].text);
        }
        // The edited sentence is one piece of the caller's text as it was: a
        // CR LF counts two.
        const auto consumed = static_cast<std::uint32_t>(first.size());
        // 8 + 1 + 5 = 14 characters with the blank and 8 + 2 + 5 = 15 with CR LF. The count is
        // that of the original "book." and not of the longer "novel."
        EXPECT_EQ(Consumed(*edited), (std::vector<INT>{static_cast<INT>(consumed), 11}));
        EXPECT_EQ(edited->calls[0].flat.sourceWords,
                  (std::vector<AlignedWord>{{0, consumed, 0, 0}}));
        ASSERT_EQ(edited->calls[0].flat.targetWords.size(), 1u);
        EXPECT_EQ(edited->calls[0].flat.targetWords[0].pos, 65001u);
        // The second sentence holds no "book", so its translation must not change because its
        // neighbour was edited.
        EXPECT_EQ(edited->calls[1].text, plain->calls[1].text);
    }
}

TEST_F(PlainChainTest, SentenceEndFileOfThePreferencesKeepsASentenceOpen) {
    // No sentence ends after "book" and a period.
    preferences.Put("UseUserSEF", "1");
    preferences.Put("UserSEFFile_0",
                    WriteRuleFile("ends.SEFEJ", u"1\t1\tbook.\t1\t2\t23\tbook\t18\t\t\t1\t0\t0\n"));
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {u"I read a book. She reads."};
    auto sink = MakeObject<FancySink>();
    auto chain = Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()));
    chain->Run();
    EXPECT_TRUE(warnings.empty());
    // The same text gives two calls without the rule; here the period after "book" no longer ends
    // a sentence, and both parts arrive as one.
    EXPECT_EQ(sink->calls.size(), 1u);
}

TEST_F(PlainChainTest, ASinkWithoutEitherSinkInterfaceIsRefused) {
    auto source = MakeObject<FakeCharacterSource>();
    auto notASink = MakeObject<FakeCharacterSource>();
    try {
        // The refusal comes from building the chain, before any Run. If nothing is thrown, the
        // next line records the failure, since the catch block would never be entered.
        Chain(source.Get(), static_cast<ITranslationSource*>(notASink.Get()));
        ADD_FAILURE() << "no failure";
    } catch (...) {
        EXPECT_EQ(AutomationResultOf(std::current_exception()), E_INVALIDARG);
    }
}

}  // namespace
}  // namespace pennaro
