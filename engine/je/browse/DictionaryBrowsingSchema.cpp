#include "engine/je/browse/DictionaryBrowsingSchema.h"

#include "engine/common/AutomationCall.h"
#include "engine/je/browse/BrowsingNames.h"
#include "platform/com/ComObject.h"

namespace pennaro::je::browse {

const InterfaceEntry* DictionaryBrowsingSchema::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<DictionaryBrowsingSchema, IDictionaryBrowsingSchema>(),
        InterfaceEntryOf<DictionaryBrowsingSchema, IDispatch, IDictionaryBrowsingSchema>(), InterfaceMapEnd()};
    return map;
}

HRESULT DictionaryBrowsingSchema::get_SourceLanguage(BSTR* language) { return AnswerText(u"Japanese", language); }

HRESULT DictionaryBrowsingSchema::get_TranslationLanguage(BSTR* language) {
    return AnswerText(u"English", language);
}

HRESULT DictionaryBrowsingSchema::get_SourcePOSVector(VARIANT* posNames) {
    return AnswerNames(SourcePOSNames(), posNames);
}

HRESULT DictionaryBrowsingSchema::get_SourceInflectionNames(BSTR, VARIANT* inflectionNames) {
    return AnswerNames({u"Base Form"}, inflectionNames);
}

HRESULT DictionaryBrowsingSchema::get_SourceInflectionNamePreferredShown(BSTR, LONG* shown) {
    return AnswerFlag(true, shown);
}

HRESULT DictionaryBrowsingSchema::get_TranslationPOSVector(VARIANT* posNames) {
    return AnswerNames(TranslationPOSNamesOfSchema(), posNames);
}

HRESULT DictionaryBrowsingSchema::get_TranslationInflectionNames(BSTR transPosName, VARIANT* inflectionNames) {
    return AnswerNamesOf(inflectionNames, [&] { return TranslationInflectionNamesFor(BstrView(transPosName)); });
}

HRESULT DictionaryBrowsingSchema::get_TranslationInflectionNamePreferredShown(BSTR, LONG* shown) {
    return AnswerFlag(true, shown);
}

HRESULT DictionaryBrowsingSchema::get_SemanticSlotNames(BSTR, VARIANT* slotNames) {
    return AnswerNames({u""}, slotNames);
}

HRESULT DictionaryBrowsingSchema::get_SemanticAtomNames(VARIANT* atomNames) { return AnswerNames({u""}, atomNames); }

HRESULT CreateDictionaryBrowsingSchema(IDispatch** schema) {
    if (schema == nullptr) return E_POINTER;
    *schema = nullptr;
    CComObject<DictionaryBrowsingSchema>* made = nullptr;
    if (FAILED(CComObject<DictionaryBrowsingSchema>::CreateInstance(&made))) return E_OUTOFMEMORY;
    *schema = static_cast<IDictionaryBrowsingSchema*>(made);
    (*schema)->AddRef();
    return S_OK;
}

}  // namespace pennaro::je::browse
