#include "engine/ej/pipeline/SinkProgressReports.h"

#include "platform/interfaces/TranslationCaller.h"
#include "platform/sync/TickCount.h"

namespace pennaro {

SinkProgressReports::SinkProgressReports(IUnknown* progress) {
    if (progress == nullptr) return;
    object_ = progress;
    FLOAT seconds = 0;
    bool readable = false;
    try {
        readable = SUCCEEDED(object_.As(&progress_)) && progress_.Get() != nullptr &&
                   SUCCEEDED(progress_->get_NotificationFrequency(&seconds));
    } catch (...) {
        readable = false;
    }
    // NaN and values past the 32-bit millisecond range count as unreadable.
    if (!readable || !(seconds >= 0.0f) || seconds > 2147483.0f) {
        TurnOff();
        return;
    }
    reportInterval_ = static_cast<std::int32_t>(seconds * 1000.0f);
}

SinkProgressReports::~SinkProgressReports() = default;

void SinkProgressReports::TurnOff() {
    progress_.Reset();
    object_.Reset();
}

void SinkProgressReports::AfterSentence(std::int32_t charactersDone) {
    if (!IsOn()) return;
    const DWORD now = GetTickCount();
    if (static_cast<DWORD>(now - lastReport_) < static_cast<DWORD>(reportInterval_)) return;
    bool failed = false;
    try {
        failed = FAILED(progress_->NoteBytesProcessed(charactersDone));
    } catch (...) {
        failed = true;
    }
    if (failed) TurnOff();
    lastReport_ = GetTickCount();
}

}  // namespace pennaro
