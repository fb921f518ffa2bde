#pragma once
// A translation engine for the page mode tests, reached only through the
// engine interfaces (ITranslationEngine3, IBackgroundTranslation2).
// StartTranslation runs a worker thread that reads the source with
// ReadCharacters until it gives an empty text, writes BracketWords of what
// it read through WriteCharacters in pieces of writePiece characters (all
// at once for 0), logs the scripted reports through the error interface
// and calls Done. Translate gives the same transformation at once.
//
// Switches: failStart (StartTranslation fails), neverDone (the worker ends
// without Done), writeNothing (nothing is written), failTranslateCall (the
// n-th Translate call, counted from 1, fails). Terminate makes the worker
// stop reading and writing and end (with Done(0) unless neverDone).
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Core.h"
#include "servers/webproxy/PageEngineProvider.h"

namespace pennaro::testing {

struct FakeEngineReport {
    LONG severity = 0;
    LONG code = 0;
    std::u16string summary;
};

struct FakeEngineOptions {
    bool html = true;
    std::size_t writePiece = 0;
    std::vector<FakeEngineReport> reports;
    bool failStart = false;
    bool neverDone = false;
    bool writeNothing = false;
    int failTranslateCall = 0;
};

// What the fakes of one test did; shared by the engines they made.
struct FakeEngineRecord {
    std::atomic<int> engines{0};
    std::atomic<int> jobsStarted{0};
    std::atomic<int> jobsTerminated{0};
    std::atomic<int> translateCalls{0};
    std::atomic<int> liveWorkers{0};
    std::atomic<int> doneCalls{0};

    // Waits until no worker runs; false after the bound.
    bool WaitForWorkers(std::chrono::milliseconds bound) const;
};

// A new fake engine's IDispatch.
ComPtr<IDispatch> MakeFakePageEngine(const FakeEngineOptions& options, std::shared_ptr<FakeEngineRecord> record);

// Gives every page a new fake engine with the options (html set from the
// page), or CannotStartEngineException when cannotStart.
class FakeEngineProvider final : public PageEngineProvider {
  public:
    FakeEngineOptions options;
    bool cannotStart = false;
    std::shared_ptr<FakeEngineRecord> record = std::make_shared<FakeEngineRecord>();

    ComPtr<IDispatch> StartEngineForPage(HTTPConnectionThread& connection, bool html) override;
};

}  // namespace pennaro::testing
