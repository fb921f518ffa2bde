#pragma once
// Progress reports of a translation to the caller's progress object: the
// number of source characters done, after a sentence is written, at most
// once per notification interval.
//
// The interval is the object's NotificationFrequency, read once at
// construction (seconds; 0 means after every sentence). A missing
// ISimpleTranslationProgress, a failing read or a negative value turns the
// reports off. A NoteBytesProcessed that fails or throws turns them off too
// and releases the object; the translation is never affected. The interval
// is measured on the tick count (platform/sync/TickCount.h) as an unsigned
// difference, so the wrap of the 32-bit count does not stop the reports.
// Reports are made by the caller with no lock held.
#include <cstdint>

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

struct ISimpleTranslationProgress;

class SinkProgressReports {
public:
    // `progress` may be null (no reports).
    explicit SinkProgressReports(IUnknown* progress);
    ~SinkProgressReports();
    SinkProgressReports(const SinkProgressReports&) = delete;
    SinkProgressReports& operator=(const SinkProgressReports&) = delete;

    bool IsOn() const { return progress_.Get() != nullptr; }
    // The interval in milliseconds (meaningful while on).
    std::int32_t IntervalMs() const { return reportInterval_; }

    // Called after each sentence written: reports `charactersDone` when the
    // interval has passed since the last attempt.
    void AfterSentence(std::int32_t charactersDone);

private:
    void TurnOff();

    ComPtr<IUnknown> object_;
    ComPtr<ISimpleTranslationProgress> progress_;
    std::int32_t reportInterval_ = 0;
    DWORD lastReport_ = 0;
};

}  // namespace pennaro
