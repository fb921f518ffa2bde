// The remote references of exported objects, counted per holder.
#include "platform/com/bus/ExportCounts.h"

#include <gtest/gtest.h>

namespace pennaro::bus {
namespace {

// One step on the counts, and what must hold after it.
struct Step {
    enum { Add, Release, Vanish } action;
    // Left empty for Vanish, which goes by the holder alone.
    const char* path;
    const char* holder;
    ULONG count;
    bool unheld;                              // Release: nobody holds the path
    std::vector<std::string> nowUnheld;       // Vanish: paths nobody holds
    // A, B and C stand for the connections :1.1, :1.2 and :1.3.
    ULONG heldByA, heldByB, heldByC, total;   // on /o/1 afterwards
};

TEST(ExportCounts, CountsPerHolder) {
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"add and release per connection",
         {{Step::Add, "/o/1", ":1.1", 2, false, {}, 2, 0, 0, 2},
          {Step::Add, "/o/1", ":1.2", 1, false, {}, 2, 1, 0, 3},
          {Step::Release, "/o/1", ":1.1", 1, false, {}, 1, 1, 0, 2},
          {Step::Release, "/o/1", ":1.2", 1, false, {}, 1, 0, 0, 1},
          {Step::Release, "/o/1", ":1.1", 1, true, {}, 0, 0, 0, 0}}},
        {"a holder releases only what it holds",
         {{Step::Add, "/o/1", ":1.1", 1, false, {}, 1, 0, 0, 1},
          {Step::Add, "/o/1", ":1.2", 1, false, {}, 1, 1, 0, 2},
          {Step::Release, "/o/1", ":1.2", 5, false, {}, 1, 0, 0, 1},
          {Step::Release, "/o/1", ":1.3", 1, false, {}, 1, 0, 0, 1}}},
        {"a connection that vanishes",
         {{Step::Add, "/o/1", ":1.1", 3, false, {}, 3, 0, 0, 3},
          {Step::Add, "/o/2", ":1.1", 1, false, {}, 3, 0, 0, 3},
          {Step::Add, "/o/1", ":1.2", 1, false, {}, 3, 1, 0, 4},
          {Step::Vanish, "", ":1.1", 0, false, {"/o/2"}, 0, 1, 0, 1},
          {Step::Vanish, "", ":1.2", 0, false, {"/o/1"}, 0, 0, 0, 0}}},
        {"a reference forwarded to a third connection that never arrives",
         {{Step::Add, "/o/1", ":1.2", 1, false, {}, 0, 1, 0, 1},
          // :1.2 hands it to :1.3 (counted under :1.3 first), then goes.
          {Step::Add, "/o/1", ":1.3", 1, false, {}, 0, 1, 1, 2},
          {Step::Release, "/o/1", ":1.2", 1, false, {}, 0, 0, 1, 1},
          {Step::Vanish, "", ":1.2", 0, false, {}, 0, 0, 1, 1},
          {Step::Vanish, "", ":1.3", 0, false, {"/o/1"}, 0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from empty counts, so the expected numbers depend on its own steps
        // alone.
        ExportCounts counts;
        int index = 0;
        for (const Step& step : c.steps) {
            // The step's index joins the case name in a failure message, as the steps have no
            // names.
            SCOPED_TRACE(index++);
            switch (step.action) {
                case Step::Add:
                    counts.Add(step.path, step.holder, step.count);
                    break;
                case Step::Release:
                    EXPECT_EQ(counts.Release(step.path, step.holder, step.count), step.unheld);
                    break;
                case Step::Vanish:
                    // The whole vector is compared, so a path that is still held must not appear
                    // in it.
                    EXPECT_EQ(counts.Vanish(step.holder), step.nowUnheld);
                    break;
            }
            // Checked after every step, including the one that adds to /o/2, which must leave the
            // counts of /o/1 as they were.
            EXPECT_EQ(counts.Held("/o/1", ":1.1"), step.heldByA);
            EXPECT_EQ(counts.Held("/o/1", ":1.2"), step.heldByB);
            EXPECT_EQ(counts.Held("/o/1", ":1.3"), step.heldByC);
            EXPECT_EQ(counts.Total("/o/1"), step.total);
        }
    }
}

// Forget drops a path whoever holds it, without a Release from the holder. The holder's later
// disappearance must then not report the path as newly unheld, so Vanish returns an empty list
// even though :1.1 had added 2.
TEST(ExportCounts, AForgottenPathIsHeldByNobody) {
    ExportCounts counts;
    counts.Add("/roundtrip", ":1.1", 2);
    counts.Forget("/roundtrip");
    EXPECT_EQ(counts.Total("/roundtrip"), 0u);
    EXPECT_TRUE(counts.Vanish(":1.1").empty());
}

}  // namespace
}  // namespace pennaro::bus
