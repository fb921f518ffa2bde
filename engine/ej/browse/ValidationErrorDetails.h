#pragma once
// The details of a fault in a user entry, handed to the client's error sink
// as the first argument of ITranslationError::LogError: the field at fault
// (a kUDEntryError field code, stored unchecked), the inflection concerned,
// free-form data and the entry itself. The object is free-threaded and the
// client may read and set it from several threads at once, so every property
// takes the object's own lock.
#include <string>
#include <string_view>

#include "engine/common/UDTranslationErrorHelper.h"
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

// The reports of faults of E-to-J user entries, with these details.
using UDErrorHelper = IUDTranslationErrorHelper<MySimpleUDValidationErrorDetails>;

}  // namespace pennaro::browse
