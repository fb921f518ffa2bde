// The engine's sentence-end finding over the bundled data: positions in the
// caller's units (every line break two), the time budget on the tick clock,
// failures, and the same sentences as a translation of the same text.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/common/tests/SentenceEndCalls.h"
#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/ej/pipeline/tests/ChainFixtureTexts.h"
#include "engine/ej/pipeline/tests/FakeTranslationSinks.h"
#include "engine/ej/pipeline/tests/FakeTranslationSources.h"
#include "engine/ej/pipeline/tests/JobTestObjects.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/server/tests/EngineCalls.h"
#include "engine/ej/server/tests/EngineOverDataTest.h"
#include "engine/ej/service/ProgramFolder.h"

namespace pennaro::testing {
namespace {

using Ends = SentenceEnds;

// Drives the engine's sentence-end finder over the bundled data and compares the positions it
// gives with each other and with those of a translation job. The fixture adds finder_ to the
// engine of its base; Timed asks for many ends in one call, Next for one, and EndByEnd repeats the
// single call from the end before. Each call gets a source of its own, which starts again at the
// beginning of the text. WithCrLf makes the two-unit form of a text and expects lone LFs, as a CR
// LF already there would become CR CR LF.
std::u16string WithCrLf(const std::u16string& text) {
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'\n') out += u'\r';
        out += c;
    }
    return out;
}

// Makes a text printable for failure messages: each unit from 0x80 up becomes one '?', so the
// length and the positions stay the same.
std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

class SentenceEndFinderTest : public EngineOverDataTest {
protected:
    void SetUp() override {
        EngineOverDataTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only; without this check a
        // null engine_ could be used below.
        if (HasFatalFailure()) return;
        ASSERT_EQ(engine_->QueryInterface(IID_ISentenceEndFinder3, finder_.AsOutVoid()), S_OK);
    }
    void TearDown() override {
        // The finder goes first, since the base TearDown ends the apartment and no interface may
        // be held past that.
        finder_.Reset();
        EngineOverDataTest::TearDown();
    }

    // The default budget is a minute, so that tests which are not about time get every end.
    Ends Timed(const std::vector<std::u16string>& chunks, UINT startFrom = 0,
               UINT millisec = 60000) {
        auto source = Source(chunks);
        return TimedEnds(finder_.Get(), static_cast<ITranslationSource*>(source.Get()), startFrom, millisec);
    }
    UINT Next(const std::vector<std::u16string>& chunks, UINT startFrom) {
        auto source = Source(chunks);
        return NextEnd(finder_.Get(), static_cast<ITranslationSource*>(source.Get()), startFrom);
    }
    // The ends FindNextEnd gives from 0 on, each call from the end before.
    Ends EndByEnd(const std::vector<std::u16string>& chunks) {
        // The qualified name is needed because this member hides the shared function. The lambda
        // makes a new source for each call, as positions count from the start of the text and a
        // source already read could not supply it again.
        return pennaro::testing::EndByEnd(finder_.Get(), 0, [&] { return Source(chunks); });
    }

    // The caller's characters behind each sentence a translation job writes,
    // added up: where each sentence of the translation ends.
    Ends JobEnds(const std::u16string& text) {
        // The fancy sink is passed because its calls carry inputTextConsumed, which the sum below
        // needs.
        const auto finished = TranslateInJob(engine_.Get(), text, MakeHeld<FancySink>());
        EXPECT_TRUE(finished.job);
        Ends ends;
        UINT at = 0;
        // Turns lengths into positions: sentences that consumed 12 and 14 units give the ends 12
        // and 26.
        for (const SinkCall& call : finished.sink->calls) ends.push_back(at += call.inputTextConsumed);
        return ends;
    }

    ComPtr<ISentenceEndFinder3> finder_;
};

TEST_F(SentenceEndFinderTest, EmptySourcesAndStartsPastTheEnd) {
    EXPECT_EQ(Timed({}), Ends{});
    EXPECT_EQ(Timed({u""}, 5), Ends{});
    EXPECT_EQ(Next({}, 0), 0u);
    // With no sentence left, the single call gives back the start itself, even one past the end of
    // the text, where the timed call gives an empty list.
    EXPECT_EQ(Next({}, 7), 7u);
    EXPECT_EQ(Timed({u"One. Two."}, 9), Ends{});
    EXPECT_EQ(Next({u"One. Two."}, 30), 30u);
}

TEST_F(SentenceEndFinderTest, PositionsCountEveryLineBreakAsCrLf) {
    const std::u16string lf = u"One is here.\nTwo is here.\n\nThree is here.";
    const std::u16string crlf = WithCrLf(lf);
    const Ends expected = Timed({crlf});
    ASSERT_GE(expected.size(), 3u);
    // The text has 41 units and three line breaks, so its CR LF form has 44, and the last end must
    // be there.
    EXPECT_EQ(expected.back(), crlf.size());
    const struct {
        const char* name;
        // The same text with its breaks written and cut differently. In the "CR | LF" row each
        // pair is split between two chunks and must still count as one break of two units, not as
        // two breaks.
        std::vector<std::u16string> chunks;
    } rows[] = {
        {"lone LF", {lf}},
        {"lone CR", {u"One is here.\rTwo is here.\r\rThree is here."}},
        {"CR | LF", {u"One is here.\r", u"\nTwo is here.\r", u"\n\r", u"\nThree is here."}},
        {"LF chunk", {u"One is here.\r", u"\n", u"Two is here.\r\n\r\nThree is here."}},
        {"small chunks", {u"One i", u"s here.\r\nTw", u"o is here.\r\n\r\nThree is here."}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Timed(row.chunks), expected) << row.name;
        EXPECT_EQ(EndByEnd(row.chunks), expected) << row.name;
    }
    // Starts later in the text, inside a line break too.
    EXPECT_EQ(Timed({lf}, expected[0]), Ends(expected.begin() + 1, expected.end()));
    EXPECT_EQ(Next({lf}, expected[0]), expected[1]);
    // The source has a lone LF here, so a start in the middle of the break exists only in the
    // two-unit count.
    EXPECT_EQ(Next({lf}, expected[0] + 1), expected[1]);
}

TEST_F(SentenceEndFinderTest, TheBudgetOnTheTickClock) {
    const std::vector<std::u16string> chunks = {u"One is here. ", u"Two is here. ",
                                                u"Three is here. ", u"Four is here. ",
                                                u"Five is here. ", u"Six is here."};
    const Ends all = Timed(chunks);
    // One end for each chunk; the budget check below relies on this full list, so the test stops
    // if it is not complete.
    ASSERT_EQ(all.size(), 6u);
    ExpectTheBudgetOnTheTickClock(finder_.Get(), chunks, all);
}

TEST_F(SentenceEndFinderTest, FailuresAreReportedAndLeaveTheLockFree) {
    VARIANT out;
    // Set to empty first, so that the VT_EMPTY checks below show that a failed call put no list
    // into it.
    VariantInit(&out);
    UINT end = 0;
    EXPECT_EQ(finder_->FindNextEnd(nullptr, 0, nullptr, &end), E_INVALIDARG);
    EXPECT_EQ(finder_->FindNextEndsTimed(nullptr, 0, nullptr, 10, &out), E_INVALIDARG);
    EXPECT_EQ(out.vt, VT_EMPTY);

    for (int timed = 0; timed < 2; ++timed) {
        // The text holds a whole sentence before the failure, yet both calls must return the
        // source's own HRESULT and give no partial list.
        auto source = Source({u"One is here. Two"});
        source->failure = E_ACCESSDENIED;
        const ComPtr<ErrorLog> log = MakeHeld<ErrorLog>();
        IDispatch* errors = static_cast<ITranslationError*>(log.Get());
        IDispatch* text = static_cast<ITranslationSource*>(source.Get());
        const HRESULT hr = timed ? finder_->FindNextEndsTimed(text, 0, errors, 10, &out)
                                 : finder_->FindNextEnd(text, 0, errors, &end);
        EXPECT_EQ(hr, E_ACCESSDENIED);
        EXPECT_EQ(out.vt, VT_EMPTY);
        const auto logged = log->Logged();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].code, 13);
        bool free = false;
        // The lock is tried from another thread because a try by this one would prove nothing: if
        // it still held the lock, a recursive mutex would let it in and a plain one has undefined
        // behaviour. The join comes before free is read.
        std::thread other([&] {
            std::unique_lock try_hold(LinguisticCoreLock::Mutex(), std::try_to_lock);
            free = try_hold.owns_lock();
        });
        other.join();
        EXPECT_TRUE(free);
    }
}

// Exactly the sentences a translation of the text writes to its sink, for
// every text of the chain tests, plain and HTML.
TEST_F(SentenceEndFinderTest, TheSameSentencesAsTheTranslation) {
    std::size_t checked = 0;
    auto check = [&](const std::u16string& text) {
        // The job adds up units of the text as given, while the finder counts each break as two;
        // with CR LF in the text both counts are the same.
        const std::u16string crlf = WithCrLf(text);
        const Ends job = JobEnds(crlf);
        EXPECT_EQ(Timed({crlf}), job) << Narrow(text);
        EXPECT_EQ(EndByEnd({crlf}), job) << Narrow(text);
        ++checked;
    };
    for (const std::u16string& text : PlainChainFixtureTexts()) check(text);
    // Sentence ends written in the text, blanks alone, a NUL.
    for (const std::u16string& text :
         {std::u16string(u"x%END%One. Two%END%%END%three.\n"), std::u16string(u"  \n\t"),
          std::u16string(u"One.\0Two.", 9)}) {
        check(text);
    }
    // The preference stays set on this engine, so the plain texts have to be checked before this
    // point.
    SetPreference("HTML", "1");
    const auto pages = HTMLChainFixtureTexts();
    for (const std::u16string& page : pages) check(page);
    EXPECT_GT(pages.back().size(), 400u);  // the fixture page was read
    // Guards against a loop that ran over too few texts; the 3 stands for the texts written out
    // above.
    EXPECT_EQ(checked, PlainChainFixtureTexts().size() + 3 + pages.size());
}

}  // namespace
}  // namespace pennaro::testing
