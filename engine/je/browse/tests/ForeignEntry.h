#pragma once
// An entry object of another program: it answers only
// IDictionaryLookupResultEntry, each read passed on to an entry of ours, so
// it has neither the library's attribute face nor a record to give.
#include "platform/com/CoClass.h"
#include "platform/com/ComObject.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro::je::browse::testing {

class PENNARO_MODULE_LOCAL ForeignEntry : public CComObjectRootEx<CComMultiThreadModel>,
                                          public IDispatchImpl<ForeignEntry, IDictionaryLookupResultEntry> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<ForeignEntry, IDictionaryLookupResultEntry>(),
            InterfaceEntryOf<ForeignEntry, IDispatch, IDictionaryLookupResultEntry>(), InterfaceMapEnd()};
        return map;
    }
    // A new one over `inner` (which must answer IDictionaryLookupResultEntry).
    static ComPtr<IDictionaryLookupResultEntry> Over(IUnknown* inner) {
        CComObject<ForeignEntry>* made = nullptr;
        CComObject<ForeignEntry>::CreateInstance(&made);
        ComPtr<IDictionaryLookupResultEntry> face(made);
        inner->QueryInterface(IidOf<IDictionaryLookupResultEntry>(), made->inner_.AsOutVoid());
        return face;
    }

    HRESULT get_dictionaryName(BSTR* v) override { return inner_->get_dictionaryName(v); }
    HRESULT get_SourcePartOfSpeech(BSTR* v) override { return inner_->get_SourcePartOfSpeech(v); }
    HRESULT get_SourceSubPartOfSpeech(BSTR* v) override { return inner_->get_SourceSubPartOfSpeech(v); }
    HRESULT get_SourceInflection(BSTR n, VARIANT* v) override { return inner_->get_SourceInflection(n, v); }
    HRESULT get_SourceInflectionPattern(BSTR* v) override { return inner_->get_SourceInflectionPattern(v); }
    HRESULT get_SourceGender(BSTR* v) override { return inner_->get_SourceGender(v); }
    HRESULT get_SourceDialect(BSTR* v) override { return inner_->get_SourceDialect(v); }
    HRESULT get_TranslationPartOfSpeech(BSTR* v) override { return inner_->get_TranslationPartOfSpeech(v); }
    HRESULT get_TranslationSubPartOfSpeech(BSTR* v) override { return inner_->get_TranslationSubPartOfSpeech(v); }
    HRESULT get_TranslationInflection(BSTR n, VARIANT* v) override { return inner_->get_TranslationInflection(n, v); }
    HRESULT get_TranslationInflectionPattern(BSTR* v) override { return inner_->get_TranslationInflectionPattern(v); }
    HRESULT get_TranslationGender(BSTR* v) override { return inner_->get_TranslationGender(v); }
    HRESULT get_TranslationDialect(BSTR* v) override { return inner_->get_TranslationDialect(v); }
    HRESULT get_SemanticSlot(BSTR n, VARIANT* v) override { return inner_->get_SemanticSlot(n, v); }
    HRESULT get_MiscelaneousAttribute(BSTR n, BSTR* v) override { return inner_->get_MiscelaneousAttribute(n, v); }

  private:
    ComPtr<IDictionaryLookupResultEntry> inner_;
};

}  // namespace pennaro::je::browse::testing
