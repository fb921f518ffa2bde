// The translation memory of a job through the basic chain: a preference set
// naming an archive gives the chain a memory set of its own over it, whose
// lookups come before the core; two jobs on one archive keep their lookups
// apart.
#include <gtest/gtest.h>

#include <barrier>
#include <memory>
#include <string>
#include <thread>

#include "ArchiveFixture.h"
#include "ChainOverText.h"
#include "FixtureCore.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/UserDataFolder.h"
#include "engine/ej/pipeline/ArchiveTranslationMemory.h"
#include "engine/ej/pipeline/SentenceOutcomeObserver.h"
#include "engine/ej/service/MemoryArchiveStore.h"
#include "engine/ej/service/TranslationOptions.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using testing::Sjis;

testing::FixtureSentence Stored(const std::u16string& source, const std::u16string& polite,
                                const std::u16string& plain = u"") {
    testing::FixtureSentence sentence;
    sentence.source = Sjis(source);
    sentence.translations[0] = Sjis(plain);   // style 23
    sentence.translations[1] = Sjis(polite);  // style 22, the default
    return sentence;
}

// The stored sentences one job of the two-job test translates: 26 sentences
// of 15 bytes.
std::u16string NumberedStored(int i) { return u"We met " + std::u16string(1, u'A' + i % 26) + u" today."; }

// A preference set naming the archive "prices.MQMEJ" of the user's archive
// folder, decoded as a job decodes it; the fixture core's dictionaries go
// with it (the set names no system dictionary).
class ArchiveMemoryChainTest : public ::testing::Test {
protected:
    ArchiveMemoryChainTest() : data_(testing::MakeFixtureCore()) {
        tables_ = {data_.morphology, data_.grammar, data_.rules};
    }

    void SetUp() override {
        std::vector<testing::FixtureSentence> sentences{
            Stored(u"Hello.", u"こんにちは。"),
            Stored(u"The price is 5 dollars.", u"価格は5ドルです。"),
            Stored(u"We sell cheap green tea in the shop", u"店で安い緑茶を売ります。"),
            Stored(u"Only plain.", u"", u"平叙のみ。"),
        };
        for (int i = 0; i < 26; ++i) sentences.push_back(Stored(NumberedStored(i), u"会いました。"));
        testing::WriteTestFile(GetUserDataFolder(kMemoryArchiveFolder) + "/prices.MQMEJ",
                      testing::BuildArchiveFixture(sentences).bytes);

        CComObject<TranslationPreferences>* made = nullptr;
        ASSERT_EQ(CComObject<TranslationPreferences>::CreateInstance(&made), S_OK);
        object_ = made;
        preferences_ = static_cast<ITranslationPreferences2*>(made);
        sink_ = testing::MakeObject<testing::RecordingErrorSink>();
        List({u"file:///prices.MQMEJ"});
    }

    void List(const std::vector<std::u16string>& list) {
        PreferencesAccessor(preferences_.Get()).PutDictionaryList(list);
        preferences_->IncrementChangeCount();
    }
    void Put(const char* tag, const std::string& value) {
        PreferencesAccessor(preferences_.Get()).PutPreferenceA(tag, value);
        preferences_->IncrementChangeCount();
    }
    DecorePrefs Decoded() {
        DecorePrefs prefs = object_->GetCachedDecorePrefs(sink_.Get(), true)->options;
        prefs.dictionaries = data_.dictionaries;
        return prefs;
    }
    std::unique_ptr<testing::ChainOverText> Translate(const std::u16string& text, const DecorePrefs& prefs) {
        auto run = std::make_unique<testing::ChainOverText>(text, prefs, tables_);
        run->chain.RunWithOptions();
        return run;
    }

    CoreData data_;
    CoreTables tables_;
    TranslationPreferences* object_ = nullptr;
    ComPtr<ITranslationPreferences2> preferences_;
    ComPtr<testing::RecordingErrorSink> sink_;
};

// Per sentence of a run: its output (the text between two ends), the match
// kind recorded for it (0: none) and the dictionary ids of its records.
struct SentenceResult {
    std::u16string text;
    std::uint32_t kind = 0;
    std::vector<int> dictionaryIds;
    std::vector<std::uint32_t> scores;
};

std::vector<SentenceResult> Sentences(testing::ChainOverText& run) {
    std::vector<SentenceResult> sentences;
    SentenceResult current;
    for (const testing::CollectedToken& token : run.end.tokens) {
        const unsigned type = TokenTypeOf(token.id);
        if (type == TokenType::EndOfSentence) {
            const std::uint32_t serial = TokenSerialOf(token.id);
            const MemoryMatchKinds& kinds = run.chain.MemoryMatches();
            if (kinds.count(serial)) current.kind = kinds.at(serial);
            for (const CoreWordRecord& record : run.chain.Alignments().at(serial)) {
                current.dictionaryIds.push_back(record.dictionaryId);
                current.scores.push_back(record.sourcePOS);
            }
            current.text += token.text;
            sentences.push_back(current);
            current = {};
        } else if (type != TokenType::Eof) {
            current.text += token.text;
        }
    }
    return sentences;
}

TEST_F(ArchiveMemoryChainTest, StoredRewrittenAndUnstoredSentences) {
    const DecorePrefs prefs = Decoded();
    ASSERT_EQ(prefs.archives.size(), 1u);
    auto run = Translate(u"Hello.\n\nThe price is 10 dollars.\n\nI read the book.", prefs);
    const auto sentences = Sentences(*run);
    ASSERT_EQ(sentences.size(), 3u);
    // Stored: its stored translation, from archive 1000 (the first entry of
    // the list), an exact match.
    EXPECT_EQ(sentences[0].text, u"こんにちは。");
    EXPECT_EQ(sentences[0].kind, 1u);
    EXPECT_EQ(sentences[0].dictionaryIds, std::vector<int>{1000});
    // Another number than the stored one: the translation rewritten for it.
    EXPECT_EQ(sentences[1].text, u"\n\n価格は１０ドルです。");
    EXPECT_EQ(sentences[1].kind, 2u);
    EXPECT_EQ(sentences[1].dictionaryIds, std::vector<int>{1000});
    // Not stored: the core translates it.
    EXPECT_EQ(sentences[2].text, u"\n\n私は本を読む。");
    EXPECT_EQ(sentences[2].kind, 0u);
    EXPECT_FALSE(sentences[2].dictionaryIds.empty());
    for (int id : sentences[2].dictionaryIds) EXPECT_NE(id, 1000);
}

TEST_F(ArchiveMemoryChainTest, TheArchiveNumberFollowsItsPositionInTheList) {
    List({u"file:///rules.SEFEJ", u"file:///edits.PREEJ", u"file:///prices.MQMEJ"});
    auto run = Translate(u"Hello.", Decoded());
    const auto sentences = Sentences(*run);
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_EQ(sentences[0].dictionaryIds, std::vector<int>{1002});
}

TEST_F(ArchiveMemoryChainTest, NoArchiveNoMemory) {
    List({});
    const DecorePrefs prefs = Decoded();
    auto run = Translate(u"Hello.", prefs);
    EXPECT_EQ(run->chain.TranslationMemory(), nullptr);
    const auto sentences = Sentences(*run);
    ASSERT_EQ(sentences.size(), 1u);
    EXPECT_NE(sentences[0].text, u"こんにちは。");
    EXPECT_EQ(sentences[0].kind, 0u);
}

TEST_F(ArchiveMemoryChainTest, SimilarSentencesFollowTheMemoryPreferences) {
    const std::u16string similar = u"We sell cheap black tea in the shop";
    const struct {
        const char* name;
        const char* useFuzzy;
        const char* strength;
        bool found;
    } rows[] = {
        // 7 of 8 words alike: 7*7/(8*8) gives 76.
        {"similar search on, threshold 70", "1", "Close", true},
        {"similar search off", "0", "Loose", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Put("UseFuzzy", row.useFuzzy);
        Put("FuzzyStrength", row.strength);
        const DecorePrefs prefs = Decoded();
        auto run = Translate(similar, prefs);
        const auto* memory = dynamic_cast<const ArchiveTranslationMemory*>(run->chain.TranslationMemory());
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory->SimilarSearch(), row.useFuzzy[0] == '1');
        const auto sentences = Sentences(*run);
        ASSERT_EQ(sentences.size(), 1u);
        EXPECT_EQ(sentences[0].text == u"店で安い緑茶を売ります。", row.found);
        EXPECT_EQ(sentences[0].kind, row.found ? 3u : 0u);
        if (row.found) {
            // The record carries the similarity of the match.
            EXPECT_EQ(sentences[0].scores, std::vector<std::uint32_t>{memory->MatchScore()});
            EXPECT_EQ(memory->MatchScore(), 76u);
        }
    }
    // A threshold above the sentence's score finds nothing: 76 is below 85,
    // and 6 of 8 words (56) below 70.
    Put("UseFuzzy", "1");
    const std::pair<const char*, std::u16string> below[] = {{"Closest", similar},
                                                            {"Close", u"We sell cheap black tea in a shop"}};
    for (const auto& [strength, text] : below) {
        Put("FuzzyStrength", strength);
        auto run = Translate(text, Decoded());
        EXPECT_EQ(Sentences(*run)[0].kind, 0u) << strength;
    }
}

TEST_F(ArchiveMemoryChainTest, AnotherStyleOnlyWithTheSecondOption) {
    // "Only plain." holds a text for style 23 alone; the chain asks for 22.
    for (const char* anyFormality : {"0", "1"}) {
        SCOPED_TRACE(anyFormality);
        Put("UseFuzzy", "1");
        Put("AllowFuzzyMatchOfAnyFormality", anyFormality);
        auto run = Translate(u"Only plain.", Decoded());
        const auto sentences = Sentences(*run);
        ASSERT_EQ(sentences.size(), 1u);
        if (anyFormality[0] == '1') {
            EXPECT_EQ(sentences[0].text, u"平叙のみ。");
            EXPECT_EQ(sentences[0].kind, 3u);  // another style than the first
        } else {
            EXPECT_NE(sentences[0].text, u"平叙のみ。");
            EXPECT_EQ(sentences[0].kind, 0u);
        }
    }
}

TEST_F(ArchiveMemoryChainTest, AMissingArchiveGivesTheOpenersReport) {
    List({u"file:///missing.MQMEJ"});
    try {
        object_->GetCachedDecorePrefs(sink_.Get(), true);
        ADD_FAILURE() << "a missing archive opened";
    } catch (long hr) {
        EXPECT_EQ(hr, E_ALREADY_REPORTED);
    }
    ASSERT_EQ(sink_->logged.size(), 1u);
    EXPECT_EQ(sink_->logged[0].severity, 3);
    EXPECT_EQ(sink_->logged[0].code, 2);
    EXPECT_EQ(BstrView(sink_->logged[0].args[0].bstrVal),
              ConvertNarrowToWideAnsi(GetUserDataFolder(kMemoryArchiveFolder) + "/missing.MQMEJ"));
}

// What one job saw of its own context after each sentence.
class ContextWatcher : public SentenceOutcomeObserver {
public:
    ContextWatcher(BasicTranslator& chain, MatchSpans expected) : chain_(chain), expected_(std::move(expected)) {}

    void SentenceDone(const SentenceOutcome& outcome) override {
        if (outcome.kind != SentenceOutcome::Kind::Translated) return;  // the blanks at the end
        const auto* memory = dynamic_cast<const ArchiveTranslationMemory*>(chain_.TranslationMemory());
        const MemoryLookupContext& context = memory->Context();
        ++sentences;
        if (context.Spans().Count() != 1 || context.Spans()[0] != expected_ || context.Scores()[0] != 100 ||
            context.LastStatus() != kNoMatch)
            ++foreign;
    }

    int sentences = 0;
    int foreign = 0;

private:
    BasicTranslator& chain_;
    MatchSpans expected_;
};

TEST_F(ArchiveMemoryChainTest, TwoJobsAtOnceKeepTheirOwnLookups) {
    const DecorePrefs prefs = Decoded();  // one archive for both jobs
    constexpr int kSentences = 150;
    // Job A: stored sentences, each matched whole (every 'We met X today.'
    // is 15 bytes long). Job B: a number to rewrite.
    std::u16string first, second;
    for (int i = 0; i < kSentences; ++i) {
        first += NumberedStored(i) + u"\n\n";
        const std::string number = std::to_string(10 + i % 80);
        second += u"The price is " + std::u16string(number.begin(), number.end()) + u" dollars.\n\n";
    }
    // B's spans, as a lookup alone gives them: a two-digit number is
    // rewritten the same way whatever its value.
    MemoryLookupContext alone;
    auto* body = dynamic_cast<TBEArchiveBody*>(prefs.archives[0].get());
    ASSERT_NE(body, nullptr);
    TBEMatch match;
    ASSERT_TRUE(body->Dictionary().Lookup("The price is 10 dollars.", match, 22, true, alone));
    ASSERT_EQ(alone.LastStatus(), kRewrittenMatch);
    ASSERT_EQ(alone.Spans().Count(), 1u);

    testing::ChainOverText jobA(first, prefs, tables_);
    testing::ChainOverText jobB(second, prefs, tables_);
    ASSERT_NE(jobA.chain.TranslationMemory(), jobB.chain.TranslationMemory());
    ContextWatcher watchA(jobA.chain, MatchSpans{{0, 15}});
    ContextWatcher watchB(jobB.chain, alone.Spans()[0]);
    jobA.chain.SetOutcomeObserver(&watchA);
    jobB.chain.SetOutcomeObserver(&watchB);

    std::barrier start(2);
    std::thread a([&] {
        start.arrive_and_wait();
        jobA.chain.RunWithOptions();
    });
    std::thread b([&] {
        start.arrive_and_wait();
        jobB.chain.RunWithOptions();
    });
    a.join();
    b.join();

    EXPECT_EQ(watchA.sentences, kSentences);
    EXPECT_EQ(watchB.sentences, kSentences);
    EXPECT_EQ(watchA.foreign, 0);
    EXPECT_EQ(watchB.foreign, 0);
    const auto sentencesA = Sentences(jobA);
    const auto sentencesB = Sentences(jobB);
    ASSERT_EQ(sentencesA.size(), static_cast<std::size_t>(kSentences));
    ASSERT_EQ(sentencesB.size(), static_cast<std::size_t>(kSentences));
    for (int i = 0; i < kSentences; ++i) {
        EXPECT_EQ(sentencesA[i].kind, 1u) << i;
        EXPECT_EQ(sentencesB[i].kind, 2u) << i;
        EXPECT_NE(sentencesA[i].text.find(u"会いました。"), std::u16string::npos) << i;
        EXPECT_NE(sentencesB[i].text.find(u"ドルです。"), std::u16string::npos) << i;
    }
}

}  // namespace
}  // namespace pennaro
