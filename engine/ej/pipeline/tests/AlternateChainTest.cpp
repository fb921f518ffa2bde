// The alternate chains over the bundled data: the caller's selection as the
// producer's region, the chain the preferences call for, the alternates of a
// sentence of a page, a sentence handed over in two chunks, and what a
// fancy sink is told of each alternate.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BundledPreferences.h"
#include "FakeTranslationSinks.h"
#include "FakeTranslationSources.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/ej/pipeline/SGMLZREJAltTranslator.h"
#include "engine/ej/pipeline/ZREJAltTranslationChain.h"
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
using Region = EJProducerFromITranslationSource::Region;

constexpr std::uint32_t kNone = kNoSelectionBound;

TEST(SelectionRegionsTest, ACallersSelectionBecomesOneRegion) {
    struct Case {
        std::uint32_t start, end;
        std::vector<Region> regions;
    };
    const std::vector<Case> cases = {
        {kNone, 5, {}}, {5, kNone, {}}, {kNone, kNone, {}}, {8, 12, {{8, 12}}}, {12, 8, {{8, 12}}}, {3, 3, {{3, 3}}},
    };
    for (const Case& c : cases) {
        const std::vector<Region> regions = SelectionRegionsOf(c.start, c.end);
        EXPECT_EQ(regions, c.regions) << c.start << "," << c.end;
    }
}

class AlternateChainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tables_ = SharedCoreTables(CoreDataPaths::InDataFolder(PENNARO_EJ_DATA_DIR));
    }
    static void TearDownTestSuite() { tables_.reset(); }

    std::unique_ptr<ZREJBTranslator> Chain(IUnknown* source, IUnknown* sink, std::uint32_t start, std::uint32_t end,
                                           const std::vector<std::u16string>& context = {}) {
        view_ = std::make_unique<LocalPreferences>(preferences.Dispatch(), nullptr, false);
        return MakeAlternateChain(*view_, preferences.Dispatch(), context, source, sink, view_->GetDecorePrefs(),
                                  *tables_, nullptr, start, end);
    }
    // The alternates of one sentence handed over in the chunks, as a fancy
    // sink receives them.
    std::vector<testing::SinkCall> Alternates(std::vector<std::u16string> chunks, std::uint32_t start,
                                              std::uint32_t end) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks.assign(chunks.begin(), chunks.end());
        auto sink = MakeObject<FancySink>();
        Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()), start, end)->Run();
        return sink->calls;
    }
    // The plain chain's translation of the text.
    std::u16string Plain(const std::u16string& text) {
        auto source = MakeObject<FakeCharacterSource>();
        source->chunks = {text};
        auto sink = MakeObject<PlainSink>();
        view_ = std::make_unique<LocalPreferences>(preferences.Dispatch(), nullptr, false);
        ZREJBTranslator chain(*view_, source.Get(), static_cast<ITranslationSink*>(sink.Get()), nullptr,
                              view_->GetDecorePrefs(), *tables_);
        chain.Run();
        std::u16string out;
        for (const auto& call : sink->calls) out += call.text;
        return out;
    }

    BundledPreferences preferences;
    std::unique_ptr<LocalPreferences> view_;
    static std::shared_ptr<const CoreTables> tables_;
};

std::shared_ptr<const CoreTables> AlternateChainTest::tables_;

TEST_F(AlternateChainTest, ThePreferencesChooseThePlainOrTheMarkupChain) {
    auto source = MakeObject<FakeCharacterSource>();
    auto sink = MakeObject<PlainSink>();
    auto plain = Chain(source.Get(), static_cast<ITranslationSink*>(sink.Get()), 12, 8);
    ASSERT_NE(dynamic_cast<ZREJAltTranslationChain*>(plain.get()), nullptr);
    ASSERT_EQ(plain->Reader().SelectionRegions().size(), 1u);
    EXPECT_EQ(plain->Reader().SelectionRegions()[0], (Region{8, 12}));

    preferences.Put("HTML", "1");
    auto markup = Chain(source.Get(), static_cast<ITranslationSink*>(sink.Get()), kNone, 5);
    auto* alternate = dynamic_cast<SGMLZREJAltTranslator*>(markup.get());
    ASSERT_NE(alternate, nullptr);
    EXPECT_EQ(alternate->SchemeLocation(), "builtin://HTMLMarkup");
    EXPECT_TRUE(markup->Reader().SelectionRegions().empty());
}

// What the fancy sink is told of "bank" in each alternate: its entry covers
// a text of that alternate, the texts differ, and every alternate used up
// the whole sentence.
TEST_F(AlternateChainTest, EachAlternateComesWithItsOwnAlignment) {
    const std::u16string sentence = u"I saw the bank.";
    const std::vector<testing::SinkCall> calls = Alternates({sentence}, 10, 14);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, Plain(sentence));
    std::set<std::u16string> banks;
    for (const testing::SinkCall& call : calls) {
        ASSERT_TRUE(call.fancy);
        EXPECT_EQ(call.inputTextConsumed, static_cast<INT>(sentence.size()));
        std::u16string bank;
        for (const auto& word : call.flat.sourceWords) {
            if (word.start != 10 || word.length != 4) continue;
            for (const auto& target : call.flat.targetWords) {
                if (target.which != word.which) continue;
                ASSERT_LE(target.start + target.length, call.text.size());
                bank += call.text.substr(target.start, target.length);
            }
        }
        EXPECT_FALSE(bank.empty());
        banks.insert(bank);
    }
    EXPECT_EQ(banks.size(), calls.size());
}

TEST_F(AlternateChainTest, ASentenceInTwoChunksVariesAsInOne) {
    const auto texts = [](const std::vector<testing::SinkCall>& calls) {
        std::vector<std::u16string> out;
        for (const auto& call : calls) out.push_back(call.text);
        return out;
    };
    const std::vector<std::u16string> whole = texts(Alternates({u"I saw the bank."}, 10, 14));
    ASSERT_GE(whole.size(), 2u);
    EXPECT_EQ(texts(Alternates({u"I saw ", u"the bank."}, 10, 14)), whole);
    EXPECT_EQ(texts(Alternates({u"I saw the ", u"bank."}, 14, 10)), whole);
}

// A sentence of a page: every alternate comes out inside the same markup as
// the first, with its tags balanced, also when the sentence starts inside
// markup opened before it (the context's).
TEST_F(AlternateChainTest, EveryAlternateOfAPageSentenceHasTheSameTags) {
    preferences.Put("HTML", "1");
    struct Case {
        std::u16string page;
        std::vector<std::u16string> context;
        std::uint32_t start, end;
        std::vector<std::u16string> tags;
    };
    const std::vector<Case> cases = {
        {u"<P>I saw the <B>bank</B>.</P>", {}, 13, 17, {u"<P>", u"<B>", u"</B>", u"</P>"}},
        {u"I saw the bank.</B>", {u"<HTML>", u"<BODY>", u"<B>"}, 10, 14, {u"</B>"}},
    };
    const auto tags = [](const std::u16string& text) {
        std::vector<std::u16string> found;
        for (std::size_t at = text.find(u'<'); at != std::u16string::npos; at = text.find(u'<', at + 1))
            found.push_back(text.substr(at, text.find(u'>', at) - at + 1));
        return found;
    };
    for (const Case& c : cases) {
        auto source = MakeObject<FakeSentenceSource>();
        source->sentences.push_back(FakeSentence{c.page, {}});
        auto sink = MakeObject<FancySink>();
        Chain(source.Get(), static_cast<IFancyTranslationSink*>(sink.Get()), c.start, c.end, c.context)->Run();
        ASSERT_GE(sink->calls.size(), 2u);
        std::set<std::u16string> texts;
        for (const auto& call : sink->calls) {
            EXPECT_EQ(tags(call.text), c.tags);
            texts.insert(call.text);
        }
        EXPECT_EQ(texts.size(), sink->calls.size());
    }
}

}  // namespace
}  // namespace pennaro
