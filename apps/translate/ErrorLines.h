#pragma once
// The command line's error interface: every report the engine makes becomes
// one line on a stream, "pennaro-translate: " and its summary ("warning: "
// before a summary of severity below 3).
#include <iosfwd>

#include "platform/com/CoClass.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {

class PENNARO_MODULE_LOCAL ErrorLines : public CComObjectRootEx<CComMultiThreadModel>,
                                        public IDispatchImpl<ErrorLines, ITranslationError> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<ErrorLines, IDispatch, ITranslationError>(),
            InterfaceEntryOf<ErrorLines, ITranslationError>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4,
                     BSTR summary) override;

    std::ostream* out = nullptr;
};

// A new object writing to `out`.
ComPtr<ErrorLines> MakeErrorLines(std::ostream& out);

}  // namespace pennaro
