// The entry editor's helper face of the manager: not there yet (E_NOTIMPL).
#include "engine/je/browse/DictionaryBrowsingManager.h"

namespace pennaro::je::browse {

HRESULT DictionaryBrowsingManager::get_SourceAttrNames(BSTR, VARIANT*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::get_SourceAttrValues(BSTR, BSTR, VARIANT*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::get_SourceAttrDefaultValue(BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::get_TranslationPOSNames(BSTR, VARIANT*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::get_TranslationAttrNames(BSTR, VARIANT*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::get_TranslationAttrValues(BSTR, BSTR, VARIANT*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::get_TranslationAttrDefaultValue(BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::get_SourceAttributeForUI(BSTR, BSTR, BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::get_TranslationAttributeForUI(BSTR, BSTR, BSTR, BSTR, BSTR*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::get_ValidSourcePOS(BSTR, VARIANT*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::get_ValidSourceSubPOS(BSTR, BSTR, VARIANT*) { return E_NOTIMPL; }

}  // namespace pennaro::je::browse
