#pragma once
// The callbacks a page's engine job gets: the progress object whose Done
// ends the reply's wait, and the error logger that collects the engine's
// reports for the end of the page (severities 1 and 2 are notes and are
// left out). Free-threaded.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {

class PENNARO_MODULE_LOCAL PageProgress
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<PageProgress, ISimpleTranslationProgress> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    // Called by Done (on the engine's thread).
    void SetDoneHook(std::function<void()> hook) { done_ = std::move(hook); }

    // -1: the engine never calls NoteBytesProcessed.
    HRESULT get_NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT characters) override;
    HRESULT Done(LONG terminatedNormally) override;

  private:
    std::function<void()> done_;
};

class PENNARO_MODULE_LOCAL ProxyErrorLogger
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<ProxyErrorLogger, ITranslationError> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    // Called at every report (for the reply's idle time-out).
    void SetActivityHook(std::function<void()> hook) { activity_ = std::move(hook); }
    // The texts of the reports so far, one after the other.
    std::u16string CollectedText() const;

    HRESULT LogError(LONG severityCode, LONG errorCode, VARIANT arg1, VARIANT arg2, VARIANT arg3, VARIANT arg4,
                     BSTR messageSummary) override;

  private:
    mutable std::mutex lock_;
    std::u16string collected_;
    std::function<void()> activity_;
};

}  // namespace pennaro
