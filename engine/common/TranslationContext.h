#pragma once
// The translation context both engines hand out: the open markup at the end
// of a piece of an HTML or SGML page, as the strings a translation (or the
// context of the next piece) starts from. It offers ITranslationContext and
// IStringArrayTranslationContext.
//
// A fixed list of strings; each object holds a lock on its server module for
// its life. Read-only, so any thread may use it.
#include <string>
#include <vector>

#include "platform/com/CoClass.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {

class PENNARO_MODULE_LOCAL TranslationContext
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<TranslationContext, ITranslationContext>,
      public IDispatchImpl<TranslationContext, IStringArrayTranslationContext> {
public:
    static const InterfaceEntry* GetInterfaceMap();

    // A new object holding `strings`, with one reference for the caller; a
    // failure to make it is thrown as its HRESULT.
    static ComPtr<IDispatch> Make(std::vector<std::u16string> strings);

    HRESULT GetStringCount(UINT* count) override;
    // E_INVALIDARG for an index past the last string.
    HRESULT GetString(UINT idx, BSTR* value) override;

private:
    std::vector<std::u16string> strings_;
};

}  // namespace pennaro
