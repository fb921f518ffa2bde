#pragma once
// An engine suite without an engine, for tests of the mail runs and of the
// program: each text comes back as the marked form "[訳] " + text, at once,
// from the calling thread. Switches make the start, the jobs or the style
// fail, keep jobs from ever finishing, let the job's server die, or press
// the stop command during the first job.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "servers/mailfile/EngineSuite.h"

namespace pennaro {

inline constexpr const char* kFakeTranslationMark = "[\xe8\xa8\xb3] ";  // "[訳] " in UTF-8

struct FakeEngineSuiteSwitches {
    bool startFails = false;     // Start throws EngineSuiteError(kStartFailed)
    bool jobsFail = false;       // every job ends with Finished(false) after its text
    bool neverFinishes = false;  // jobs send nothing and never end by themselves
    bool serverDies = false;     // jobs end with ServerDied
    bool stops = false;          // the first job calls onStop before answering
    std::vector<std::string> styles{""};  // the styles the engine offers
};

class FakeEngineSuite : public EngineSuite {
public:
    explicit FakeEngineSuite(FakeEngineSuiteSwitches switches = {}) : switches_(std::move(switches)) {}

    std::int32_t Start(EngineSuiteStartup& out, std::int32_t flags) override;
    std::int32_t SelectLanguagePair(const std::string& pair) override;
    std::int32_t SelectStyle(const std::string& style, bool makeCurrent) override;
    std::int32_t Prepare(bool isHtml) override;
    void StartTranslation(const std::string& text, EngineSuiteReceiver& receiver) override;
    void Terminate() override;
    void Shutdown() override;

    // Called by the first job under the `stops` switch: the user's stop.
    std::function<void()> onStop;

    // What the suite was asked, for tests.
    std::vector<std::string> texts;
    std::vector<std::string> selectedPairs;
    std::vector<std::string> selectedStyles;
    std::vector<bool> htmlFlags;
    int terminations = 0;
    bool shutDown = false;

private:
    FakeEngineSuiteSwitches switches_;
    std::string pair_;
    std::string style_;
    bool lastHtml_ = false;
    EngineSuiteReceiver* job_ = nullptr;  // a job not yet finished
};

// The switches named by a test word: "fake", "fake-fails", "fake-never",
// "fake-dies", "fake-stops", "fake-nostart", "fake-nostyle" (the engine
// offers no style at all). False for any other word.
bool FakeSwitchesByName(const std::string& name, FakeEngineSuiteSwitches& out);

}  // namespace pennaro
