#pragma once
// The details of a fault in a J-to-E user entry, handed to the client's
// error sink as the first argument of ITranslationError::LogError: the
// field at fault (a kUDEntryError field code), the inflection concerned,
// free-form data, the entry itself and one ready-made message per
// user-interface language ("English", "Japanese", "Spanish"). A language
// without a message reads the English one, and "" without that. Every
// property takes the object's lock (clients read it from their threads).
#include <map>
#include <string>

#include "engine/common/UDTranslationErrorHelper.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::je::browse {

// Field codes the J-to-E checks use.
inline constexpr LONG kNoEntryField = -1;
inline constexpr LONG kUDEntryError_GrossPOSEntryField = 1;
inline constexpr LONG kUDEntryError_TranslationEntryField = 10;
inline constexpr LONG kUDEntryError_JapaneseEntryField = 21;

class PENNARO_MODULE_LOCAL MySimpleUDValidationErrorDetails
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<MySimpleUDValidationErrorDetails, IUDValidationErrorDetails2> {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    void FinalRelease();

    HRESULT get_FieldCode(LONG* value) override;
    HRESULT put_FieldCode(LONG value) override;
    HRESULT get_WhichInflection(BSTR* value) override;
    HRESULT put_WhichInflection(BSTR value) override;
    HRESULT get_MiscData(BSTR* value) override;
    HRESULT put_MiscData(BSTR value) override;
    HRESULT get_WhichEntry(IDispatch** value) override;
    HRESULT put_WhichEntry(IDispatch* value) override;
    HRESULT get_UILanguageMessage(BSTR language, BSTR* message) override;
    HRESULT put_UILanguageMessage(BSTR language, BSTR message) override;

  private:
    // Guarded by the object's lock.
    LONG fieldCode_ = 0;
    std::u16string whichInflection_;
    std::u16string miscData_;
    ComPtr<IDispatch> whichEntry_;
    std::map<std::u16string, std::u16string> messages_;
};

using UDErrorHelper = IUDTranslationErrorHelper<MySimpleUDValidationErrorDetails>;

}  // namespace pennaro::je::browse
