#pragma once
// The details of a fault in a user entry, handed to the client's error sink
// as the first argument of ITranslationError::LogError: the field at fault
// (a kUDEntryError field code, stored unchecked), the inflection concerned,
// free-form data and the entry itself. The object is free-threaded and the
// client may read and set it from several threads at once, so every property
// takes the object's own lock.
#include <string>
#include <string_view>

#include "engine/common/TranslationErrorHelper.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::browse {

class PENNARO_MODULE_LOCAL MySimpleUDValidationErrorDetails
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<MySimpleUDValidationErrorDetails, IUDValidationErrorDetails> {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    // Releases the held entry.
    void FinalRelease();

    HRESULT get_FieldCode(LONG* value) override;
    HRESULT put_FieldCode(LONG value) override;
    HRESULT get_WhichInflection(BSTR* value) override;
    HRESULT put_WhichInflection(BSTR value) override;
    HRESULT get_MiscData(BSTR* value) override;
    HRESULT put_MiscData(BSTR value) override;
    // The held entry with a reference added; null when none.
    HRESULT get_WhichEntry(IDispatch** value) override;
    // Holds `value` (a reference added; null holds none) and lets the old go.
    HRESULT put_WhichEntry(IDispatch* value) override;

  private:
    // Guarded by the object's lock.
    LONG fieldCode_ = 0;
    std::u16string whichInflection_;
    std::u16string miscData_;
    IDispatch* whichEntry_ = nullptr;
};

// A new details object with one reference.
HRESULT CreateValidationErrorDetails(ComPtr<IUDValidationErrorDetails>& details);

// Reports faults of user entries to the client's ITranslationError with a
// details object as the first argument; builds the summary from the error
// code when none is given and installs it as the thread's error info.
class IUDTranslationErrorHelper : public ITranslationErrorHelper {
  public:
    using ITranslationErrorHelper::ITranslationErrorHelper;

    // A new details object answering the field code, inflection name, data
    // and entry goes to the client with three empty arguments; the helper
    // keeps no reference afterwards. Without a client nothing is sent.
    // Failures (no memory for the details, a failing client) are thrown as a
    // `long` HRESULT.
    HRESULT LogUDError(LONG severity, LONG errorCode, LONG fieldCode,
                       std::u16string_view inflectionName, std::u16string_view miscData,
                       IDispatch* entry, const char16_t* summary = nullptr);
};

}  // namespace pennaro::browse
