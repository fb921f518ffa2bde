// The entry editor's helper face of the manager: the attribute tables, the
// two display mappers, and the parts of speech and subtypes the library
// allows for a word.
#include "engine/common/AutomationCall.h"
#include "engine/je/browse/DictionaryBrowsingManager.h"
#include "engine/je/browse/EntryAttributeTables.h"
#include "engine/je/wrapper/VendorEngineLock.h"

namespace pennaro::je::browse {

HRESULT DictionaryBrowsingManager::get_SourceAttrNames(BSTR srcPOS, VARIANT* names) {
    return AnswerNamesOf(names, [&] { return SourceAttrNames(BstrView(srcPOS)); });
}
HRESULT DictionaryBrowsingManager::get_SourceAttrValues(BSTR srcPOS, BSTR attrName, VARIANT* values) {
    return AnswerNamesOf(values, [&] { return SourceAttrValues(BstrView(srcPOS), BstrView(attrName)); });
}
HRESULT DictionaryBrowsingManager::get_SourceAttrDefaultValue(BSTR srcPOS, BSTR attrName, BSTR* value) {
    return AnswerTextOf(value, [&] { return SourceAttrDefaultValue(BstrView(srcPOS), BstrView(attrName)); });
}
HRESULT DictionaryBrowsingManager::get_TranslationPOSNames(BSTR srcPOS, VARIANT* names) {
    return AnswerNamesOf(names, [&] { return TranslationPOSNamesFor(BstrView(srcPOS)); });
}
HRESULT DictionaryBrowsingManager::get_TranslationAttrNames(BSTR trgPOS, VARIANT* names) {
    return AnswerNamesOf(names, [&] { return TranslationAttrNames(BstrView(trgPOS)); });
}
HRESULT DictionaryBrowsingManager::get_TranslationAttrValues(BSTR trgPOS, BSTR attrName, VARIANT* values) {
    return AnswerNamesOf(values, [&] { return TranslationAttrValues(BstrView(trgPOS), BstrView(attrName)); });
}
HRESULT DictionaryBrowsingManager::get_TranslationAttrDefaultValue(BSTR trgPOS, BSTR attrName, BSTR* value) {
    return AnswerTextOf(value, [&] { return TranslationAttrDefaultValue(BstrView(trgPOS), BstrView(attrName)); });
}
HRESULT DictionaryBrowsingManager::get_SourceAttributeForUI(BSTR, BSTR srcPOS, BSTR attrName, BSTR attrValue,
                                                            BSTR* shown) {
    return AnswerTextOf(shown, [&] {
        return SourceAttributeForUI(BstrView(srcPOS), BstrView(attrName), BstrView(attrValue));
    });
}
HRESULT DictionaryBrowsingManager::get_TranslationAttributeForUI(BSTR trgText, BSTR trgPOS, BSTR attrName,
                                                                 BSTR attrValue, BSTR* shown) {
    return AnswerTextOf(shown, [&] {
        return TranslationAttributeForUI(BstrView(trgText), BstrView(trgPOS), BstrView(attrName),
                                         BstrView(attrValue));
    });
}

// A failure of the library is E_FAIL.
template <typename Ask>
HRESULT AskLibrary(VARIANT* names, Ask ask) {
    return AnswerNamesOf(names, [&] {
        try {
            return ask();
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            throw static_cast<long>(E_FAIL);
        }
    });
}

HRESULT DictionaryBrowsingManager::get_ValidSourcePOS(BSTR srcText, VARIANT* names) {
    return AskLibrary(names, [&] {
        VendorEngineLock lock(preferences_.Get());
        return lock.GetValidSourcePOS(std::u16string(BstrView(srcText)));
    });
}

HRESULT DictionaryBrowsingManager::get_ValidSourceSubPOS(BSTR srcText, BSTR srcPOS, VARIANT* names) {
    return AskLibrary(names, [&] {
        VendorEngineLock lock(preferences_.Get());
        return lock.GetValidSourceSubPOS(std::u16string(BstrView(srcText)), BstrView(srcPOS));
    });
}

}  // namespace pennaro::je::browse
