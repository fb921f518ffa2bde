#include "engine/ej/browse/DictionaryBrowsingSchema.h"

#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/BrowsingVocabulary.h"
#include "platform/com/AutomationText.h"

namespace pennaro::browse {

namespace {

// The list `names` gives, made inside the call's boundary.
template <typename Names>
HRESULT AnswerList(VARIANT* out, Names names) {
    return AnswerNamesOf(out, [&]() -> NameList { return names(); });
}

}  // namespace

const InterfaceEntry* DictionaryBrowsingSchema::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<DictionaryBrowsingSchema, IDictionaryBrowsingSchema>(),
        InterfaceEntryOf<DictionaryBrowsingSchema, IDispatch, IDictionaryBrowsingSchema>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT DictionaryBrowsingSchema::get_SourceLanguage(BSTR* language) {
    return AnswerText(u"English", language);
}

HRESULT DictionaryBrowsingSchema::get_TranslationLanguage(BSTR* language) {
    return AnswerText(u"Japanese", language);
}

HRESULT DictionaryBrowsingSchema::get_SourcePOSVector(VARIANT* posNames) {
    return AnswerList(posNames, [&] { return PartOfSpeechNames(); });
}

HRESULT DictionaryBrowsingSchema::get_SourceInflectionNames(BSTR srcPosName,
                                                            VARIANT* inflectionNames) {
    return AnswerList(inflectionNames,
                      [&] { return SourceInflectionNamesForPOS(BstrView(srcPosName)); });
}

HRESULT DictionaryBrowsingSchema::get_SourceInflectionNamePreferredShown(BSTR inflectionName,
                                                                         LONG* shown) {
    return AnswerFlag(IsSourceInflectionShownByDefault(BstrView(inflectionName)), shown);
}

HRESULT DictionaryBrowsingSchema::get_TranslationPOSVector(VARIANT* posNames) {
    return AnswerList(posNames, [&] { return PartOfSpeechNames(); });
}

HRESULT DictionaryBrowsingSchema::get_TranslationInflectionNames(BSTR transPosName,
                                                                 VARIANT* inflectionNames) {
    return AnswerList(inflectionNames,
                      [&] { return TranslationInflectionNamesForPOS(BstrView(transPosName)); });
}

HRESULT DictionaryBrowsingSchema::get_TranslationInflectionNamePreferredShown(BSTR inflectionName,
                                                                              LONG* shown) {
    return AnswerFlag(IsTranslationInflectionShownByDefault(BstrView(inflectionName)), shown);
}

HRESULT DictionaryBrowsingSchema::get_SemanticSlotNames(BSTR srcPosName, VARIANT* slotNames) {
    return AnswerList(slotNames, [&] { return SemanticSlotNamesForPOS(BstrView(srcPosName)); });
}

HRESULT DictionaryBrowsingSchema::get_SemanticAtomNames(VARIANT* atomNames) {
    return AnswerList(atomNames, [&] { return SemanticAtomNames(); });
}

HRESULT CreateDictionaryBrowsingSchema(IDispatch** schema) {
    if (schema == nullptr) return E_POINTER;
    *schema = nullptr;
    CComObject<DictionaryBrowsingSchema>* made = nullptr;
    const HRESULT hr = CComObject<DictionaryBrowsingSchema>::CreateInstance(&made);
    if (FAILED(hr)) return hr;
    return made->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(schema));
}

}  // namespace pennaro::browse
