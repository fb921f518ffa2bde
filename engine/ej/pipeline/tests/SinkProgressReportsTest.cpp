#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "FakeTranslationSinks.h"
#include "engine/ej/pipeline/SinkProgressReports.h"
#include "platform/sync/TickCount.h"

namespace pennaro {
namespace {

using testing::FakeProgress;
using testing::MakeObject;
using testing::PlainSink;

constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;

TEST(SinkProgressReportsTest, ReportsAtMostOncePerInterval) {
    const struct {
        const char* what;
        FLOAT seconds;
        std::uint64_t start;
        std::vector<std::uint64_t> sentenceTimes;  // clock at each sentence
        std::vector<INT> expected;                 // characters reported
    } cases[] = {
        {"0 seconds: after every sentence", 0.0f, 0, {0, 0, 1, 1}, {10, 20, 30, 40}},
        {"1.5 seconds", 1.5f, 0, {0, 1000, 1500, 2000, 2999, 3000}, {30, 60}},
        {"first sentence once the interval has passed", 0.25f, 5000, {5000, 5100, 5250},
         {10, 30}},
        {"the tick count wraps",
         1.0f,
         kWrap - 500,
         {kWrap - 500, kWrap - 400, kWrap + 100, kWrap + 500},
         {10, 40}},
        {"negative: none", -1.0f, 0, {0, 5000, 10000}, {}},
        {"not a number: none", std::numeric_limits<float>::quiet_NaN(), 0, {0, 5000}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManualTickClock clock(c.start);
        ScopedTickClock useClock(clock);
        auto progress = MakeObject<FakeProgress>();
        progress->seconds = c.seconds;
        SinkProgressReports reports(progress.Get());
        INT done = 0;
        for (std::uint64_t at : c.sentenceTimes) {
            clock.Set(at);
            done += 10;
            reports.AfterSentence(done);
        }
        EXPECT_EQ(progress->reports, c.expected);
        EXPECT_EQ(progress->frequencyReads, 1);
        EXPECT_EQ(reports.IsOn(), c.seconds >= 0.0f);
    }
}

TEST(SinkProgressReportsTest, IntervalIsTruncatedToMilliseconds) {
    auto progress = MakeObject<FakeProgress>();
    progress->seconds = 0.0019f;
    SinkProgressReports reports(progress.Get());
    EXPECT_EQ(reports.IntervalMs(), 1);
}

TEST(SinkProgressReportsTest, FailuresTurnReportsOffAndReleaseTheObject) {
    ManualTickClock clock(0);
    ScopedTickClock useClock(clock);

    // A failing read: never reports.
    auto unreadable = MakeObject<FakeProgress>();
    unreadable->frequencyResult = E_FAIL;
    SinkProgressReports offFromStart(unreadable.Get());
    offFromStart.AfterSentence(5);
    EXPECT_FALSE(offFromStart.IsOn());
    EXPECT_TRUE(unreadable->reports.empty());

    // An object without the progress interface: never reports.
    auto notProgress = MakeObject<PlainSink>();
    SinkProgressReports noInterface(notProgress.Get());
    EXPECT_FALSE(noInterface.IsOn());
    SinkProgressReports none(nullptr);
    EXPECT_FALSE(none.IsOn());
    none.AfterSentence(1);

    // A failing report: one attempt, then nothing; the object is released.
    auto failing = MakeObject<FakeProgress>();
    failing->reportResult = E_FAIL;
    {
        SinkProgressReports reports(failing.Get());
        reports.AfterSentence(5);
        EXPECT_FALSE(reports.IsOn());
        reports.AfterSentence(9);
        EXPECT_EQ(failing->reports, std::vector<INT>{5});
    }

    // A report that throws counts as failed.
    auto throwing = MakeObject<FakeProgress>();
    throwing->onReport = [] { throw HRESULT{E_UNEXPECTED}; };
    SinkProgressReports reports(throwing.Get());
    EXPECT_NO_THROW(reports.AfterSentence(3));
    EXPECT_FALSE(reports.IsOn());
    reports.AfterSentence(4);
    EXPECT_EQ(throwing->reports, std::vector<INT>{3});
}

TEST(SinkProgressReportsTest, ReleasesTheObjectWhenTurnedOff) {
    auto failing = MakeObject<FakeProgress>();
    failing->reportResult = E_FAIL;
    SinkProgressReports reports(failing.Get());
    failing->AddRef();
    const ULONG heldBefore = failing->Release();
    reports.AfterSentence(1);
    failing->AddRef();
    const ULONG heldAfter = failing->Release();
    EXPECT_EQ(heldAfter + 2, heldBefore) << "both references were dropped";
}

}  // namespace
}  // namespace pennaro
