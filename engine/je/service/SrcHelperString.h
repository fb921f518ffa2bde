#pragma once
// A translation source over a string for the chain's filters: each
// ReadCharacters hands out the next part of the text, at most
// kSrcHelperChunk characters, then "" for good. A null out argument gives
// STG_E_INVALIDPOINTER. Free-threaded; its IDispatch describes
// ITranslationSource from that interface's registered type library.
#include <cstddef>
#include <mutex>
#include <string>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::je {

inline constexpr std::size_t kSrcHelperChunk = 64000;

class PENNARO_MODULE_LOCAL SrcHelper_String : public CComObjectRootEx<CComMultiThreadModel>,
                                              public IDispatchImpl<SrcHelper_String, ITranslationSource> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    void SetText(std::u16string text);
    HRESULT ReadCharacters(BSTR* data) override;

  private:
    std::mutex lock_;
    std::u16string text_;
    std::size_t handedOut_ = 0;
};

// A new source over `text` (one reference, held by the answer).
ComPtr<ITranslationSource> MakeStringSource(std::u16string text);

}  // namespace pennaro::je
