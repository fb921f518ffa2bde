/*
 * Checks that diagnostics recorded with RecordCoreDiagnostic are kept per thread, and that
 * over-long text is cut to one less than kCoreDiagnosticArea, by the recorder and by FormatBounded
 * alike.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/ej/features/CoreDiagnostics.h"

namespace pennaro {
namespace {

TEST(CoreDiagnostics, EachThreadKeepsItsOwnLastMessage) {
    // Recorded before the other thread starts, so storage shared between threads would show up
    // there as "main long" instead of an empty message.
    RecordCoreDiagnostic("main long", "main short");
    std::string seenBefore, seenAfter;
    std::thread other([&] {
        seenBefore = LastCoreDiagnostic();
        RecordCoreDiagnostic("other long", "other short");
        seenAfter = LastShortCoreDiagnostic();
    });
    other.join();
    EXPECT_EQ(seenBefore, "");
    EXPECT_EQ(seenAfter, "other short");
    EXPECT_EQ(LastCoreDiagnostic(), "main long");
    EXPECT_EQ(LastShortCoreDiagnostic(), "main short");
}

TEST(CoreDiagnostics, MessagesAreCutToTheArea) {
    std::string huge(70000, 'x');
    RecordCoreDiagnostic(huge, "s");
    EXPECT_EQ(LastCoreDiagnostic().size(), kCoreDiagnosticArea - 1);
    std::string formatted = FormatBounded(kCoreDiagnosticArea - 1, "string %s, char %d", huge.c_str(), 3);
    EXPECT_EQ(formatted.size(), kCoreDiagnosticArea - 1);
    EXPECT_EQ(FormatBounded(100, "%s, %d, %c", "ab", 14, 'Q'), "ab, 14, Q");
}

}  // namespace
}  // namespace pennaro
