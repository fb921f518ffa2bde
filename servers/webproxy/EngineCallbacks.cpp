#include "servers/webproxy/EngineCallbacks.h"

#include "engine/common/ErrorMessageText.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

const InterfaceEntry* PageProgress::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<PageProgress, ISimpleTranslationProgress>(),
        InterfaceEntryOf<PageProgress, IDispatch, ISimpleTranslationProgress>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT PageProgress::get_NotificationFrequency(FLOAT* seconds) {
    if (seconds == nullptr) return E_POINTER;
    *seconds = -1.0F;
    return S_OK;
}

HRESULT PageProgress::NoteBytesProcessed(INT) { return S_OK; }

HRESULT PageProgress::Done(LONG) {
    if (done_) done_();
    return S_OK;
}

const InterfaceEntry* ProxyErrorLogger::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<ProxyErrorLogger, ITranslationError>(),
        InterfaceEntryOf<ProxyErrorLogger, IDispatch, ITranslationError>(),
        InterfaceMapEnd()};
    return map;
}

std::u16string ProxyErrorLogger::CollectedText() const {
    std::lock_guard hold(lock_);
    return collected_;
}

HRESULT ProxyErrorLogger::LogError(LONG severityCode, LONG errorCode, VARIANT arg1, VARIANT arg2, VARIANT arg3,
                                   VARIANT arg4, BSTR messageSummary) {
    if (activity_) activity_();
    if (severityCode == 1 || severityCode == 2) return S_OK;
    try {
        const std::u16string summary(BstrView(messageSummary));
        const std::string text = ErrorMessageText(errorCode, &arg1, &arg2, &arg3, &arg4, summary.c_str());
        std::u16string wide = ConvertCp932ToWideString(text.c_str());
        // A report without a table text of its own still says what it is.
        if (wide.empty()) wide = summary;
        std::lock_guard hold(lock_);
        collected_ += wide;
    } catch (...) {
        // A report that cannot be written down is not the engine's failure.
    }
    return S_OK;
}

}  // namespace pennaro
