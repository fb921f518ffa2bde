#pragma once
// Reports an error, warning or cancellation to the caller's ITranslationError
// object: a severity, a code, four arguments and an English summary, which is
// built from the code when the reporter gives none and is also installed as
// the thread's error info. Built on the stack where a report is made, on the
// thread that makes it.
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {

class ITranslationErrorHelper {
  public:
    // The client is `errorInterface` queried for ITranslationError; without
    // one (null, or an object lacking it) reports are dropped.
    explicit ITranslationErrorHelper(IDispatch* errorInterface);
    virtual ~ITranslationErrorHelper() = default;
    ITranslationErrorHelper(const ITranslationErrorHelper&) = delete;
    ITranslationErrorHelper& operator=(const ITranslationErrorHelper&) = delete;

    bool HasClient() const { return static_cast<bool>(client_); }

    // Sends one report. Each argument may be null (sent as VT_EMPTY); one that
    // cannot be copied is sent as VT_ERROR with the failure. Without a client
    // nothing happens and S_OK is answered. A failing client call is thrown
    // as its HRESULT (a `long`).
    HRESULT LogError(LONG severity, LONG code, const VARIANT* arg1 = nullptr,
                     const VARIANT* arg2 = nullptr, const VARIANT* arg3 = nullptr,
                     const VARIANT* arg4 = nullptr, const char16_t* summary = nullptr);

  protected:
    // Whether to build the summary from the code when none is given.
    virtual bool WantsSummaryText() const { return true; }
    // Whether to install the summary as the thread's error info as well.
    virtual bool WantsErrorInfo() const { return true; }

  private:
    ComPtr<ITranslationError> client_;
};

}  // namespace pennaro
