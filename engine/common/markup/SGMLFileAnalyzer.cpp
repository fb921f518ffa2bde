#include "engine/common/markup/SGMLFileAnalyzer.h"

#include <memory>
#include <mutex>
#include <new>

#include "engine/common/AutomationCall.h"
#include "engine/common/SourceCharacterProducer.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/markup/AsciiCase.h"
#include "engine/common/markup/SGMLDocTypeReader.h"
#include "platform/com/Bstr.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro {
namespace {

class PENNARO_MODULE_LOCAL QuillonSGMLDocument
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<QuillonSGMLDocument, IQuillonSGMLDocument> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<QuillonSGMLDocument, IQuillonSGMLDocument>(),
            InterfaceEntryOf<QuillonSGMLDocument, IDispatch, IQuillonSGMLDocument>(), InterfaceMapEnd()};
        return map;
    }

    void Open(IDispatch* source) { producer_ = std::make_unique<SourceCharacterProducer>(source); }

    HRESULT GetDocType(BSTR* publicDocTypeID) override {
        if (publicDocTypeID == nullptr) return E_POINTER;
        try {
            std::lock_guard hold(lock_);
            if (!determined_) {
                docType_ = ReadSGMLDocType(*producer_, allocator_);
                determined_ = true;
            }
            *publicDocTypeID = SysAllocStringLen(docType_.data(), static_cast<UINT>(docType_.size()));
            return *publicDocTypeID ? S_OK : E_OUTOFMEMORY;
        } catch (...) {
            return AutomationCallResult(std::current_exception());
        }
    }

  private:
    // Keeps two callers on two threads from reading the source at once.
    std::mutex lock_;
    TokenIdAllocator allocator_;
    std::unique_ptr<SourceCharacterProducer> producer_;
    std::u16string docType_;
    bool determined_ = false;
};

}  // namespace

bool IsSGMLFileName(std::u16string_view fileName) {
    const std::size_t part = fileName.find_last_of(u"/\\");
    const std::u16string_view name = part == std::u16string_view::npos ? fileName : fileName.substr(part + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return false;
    const std::u16string_view extension = name.substr(dot);
    return markup::AsciiEqualsIgnoringCase(extension, std::u16string_view(u".sgm")) ||
           markup::AsciiEqualsIgnoringCase(extension, std::u16string_view(u".sgml"));
}

HRESULT AnalyzeFileName(BSTR fileName, IDispatch* translationSrc, IDispatch** docTypeObject) {
    if (docTypeObject == nullptr) return E_POINTER;
    *docTypeObject = nullptr;
    if (fileName == nullptr || !IsSGMLFileName(BstrView(fileName))) return S_OK;
    if (translationSrc == nullptr) return E_INVALIDARG;
    try {
        CComObject<QuillonSGMLDocument>* made = nullptr;
        const HRESULT hr = CComObject<QuillonSGMLDocument>::CreateInstance(&made);
        if (FAILED(hr)) return hr;
        ComPtr<IQuillonSGMLDocument> document(made);
        made->Open(translationSrc);
        *docTypeObject = ComPtr<IDispatch>(document).Detach();
        return S_OK;
    } catch (...) {
        return AutomationCallResult(std::current_exception());
    }
}

}  // namespace pennaro
