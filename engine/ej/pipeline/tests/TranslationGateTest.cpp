#include "engine/ej/pipeline/TranslationGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pennaro::testing {
namespace {

constexpr auto kBound = std::chrono::seconds(20);

// The order in which the holders' steps happened, and latches the test opens.
class GateLog {
  public:
    void Add(const std::string& step) {
        std::lock_guard hold(lock_);
        steps_.push_back(step);
        changed_.notify_all();
    }
    bool WaitFor(const std::string& step) {
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, kBound, [&] { return Has(step); });
    }
    void Open(const std::string& latch) { Add("open " + latch); }
    void WaitOpen(const std::string& latch) { EXPECT_TRUE(WaitFor("open " + latch)) << latch; }
    std::vector<std::string> Steps() {
        std::lock_guard hold(lock_);
        std::vector<std::string> held;
        for (const std::string& step : steps_) {
            if (step.rfind("open ", 0) != 0) held.push_back(step);
        }
        return held;
    }
    // Position of a step in the order (the size when missing).
    std::size_t At(const std::string& step) {
        const std::vector<std::string> steps = Steps();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps[i] == step) return i;
        }
        return steps.size();
    }

  private:
    bool Has(const std::string& step) {
        for (const std::string& s : steps_) {
            if (s == step) return true;
        }
        return false;
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> steps_;
};

class ArchiveStub : public MemoryArchiveBody {
  public:
    std::uint32_t GetArchiveNumber() const override { return 1001; }
};

// A holder that takes the gate, logs, waits for the test's latch, and gives
// the gate back.
std::thread Holder(TranslationGate& gate, GateLog& log, const std::string& name, bool exclusive) {
    return std::thread([&gate, &log, name, exclusive] {
        std::vector<MemoryArchiveHandle> archives;
        if (exclusive) archives.push_back(std::make_shared<ArchiveStub>());
        TranslationGateHolder holder(gate, archives);
        log.Add(name + " asks");
        holder.Take();
        log.Add(name + " in");
        log.WaitOpen(name);
        log.Add(name + " out");
        holder.Release();
    });
}

TEST(TranslationGate, SharedHoldersRunTogetherAndAnExclusiveOneRunsAlone) {
    TranslationGate gate;
    GateLog log;
    std::thread first = Holder(gate, log, "S1", false);
    std::thread second = Holder(gate, log, "S2", false);
    ASSERT_TRUE(log.WaitFor("S1 in"));
    ASSERT_TRUE(log.WaitFor("S2 in"));
    EXPECT_EQ(gate.SharedHolders(), 2);
    EXPECT_FALSE(gate.IsIdle());

    std::thread exclusive = Holder(gate, log, "E", true);
    ASSERT_TRUE(log.WaitFor("E asks"));
    log.Open("S1");
    ASSERT_TRUE(log.WaitFor("S1 out"));
    log.Open("S2");
    ASSERT_TRUE(log.WaitFor("E in"));
    EXPECT_TRUE(gate.IsIdle());

    // A shared holder arriving while the exclusive one runs waits for it.
    std::thread late = Holder(gate, log, "S3", false);
    ASSERT_TRUE(log.WaitFor("S3 asks"));
    log.Open("E");
    ASSERT_TRUE(log.WaitFor("S3 in"));
    log.Open("S3");
    for (std::thread* t : {&first, &second, &exclusive, &late}) t->join();

    EXPECT_LT(log.At("S1 in"), log.At("S1 out"));
    EXPECT_LT(log.At("S2 in"), log.At("S1 out"));  // both shared holders were in at once
    EXPECT_LT(log.At("S1 out"), log.At("E in"));
    EXPECT_LT(log.At("S2 out"), log.At("E in"));
    EXPECT_LT(log.At("E out"), log.At("S3 in"));
    EXPECT_EQ(gate.SharedHolders(), 0);
    EXPECT_TRUE(gate.IsIdle());
}

TEST(TranslationGate, HolderTakesTheSideItsArchivesCallForAndGivesItBackOnce) {
    TranslationGate gate;
    {
        TranslationGateHolder shared(gate, {});
        shared.Take();
        EXPECT_TRUE(shared.SharedTaken());
        EXPECT_FALSE(shared.ExclusiveTaken());
        EXPECT_EQ(gate.SharedHolders(), 1);
        EXPECT_FALSE(gate.IsIdle());
        shared.Release();
        shared.Release();
        EXPECT_EQ(gate.SharedHolders(), 0);
        EXPECT_TRUE(gate.IsIdle());
    }
    auto archive = std::make_shared<ArchiveStub>();
    {
        TranslationGateHolder exclusive(gate, {archive});
        exclusive.Take();
        EXPECT_TRUE(exclusive.ExclusiveTaken());
        EXPECT_EQ(exclusive.Archives().size(), 1u);
        EXPECT_EQ(archive.use_count(), 2);
        // Leaving the scope without Release gives the gate back too.
    }
    EXPECT_EQ(archive.use_count(), 1);
    // Another thread can take the gate exclusively again.
    std::thread other([&gate] {
        gate.LockExclusive();
        gate.UnlockExclusive();
    });
    other.join();
    EXPECT_TRUE(gate.IsIdle());
}

TEST(TranslationGate, TheProcessHasOneGate) {
    EXPECT_EQ(&ProcessTranslationGate(), &ProcessTranslationGate());
    EXPECT_TRUE(ProcessTranslationGate().IsIdle());
}

}  // namespace
}  // namespace pennaro::testing
