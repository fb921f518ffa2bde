// Editing user dictionaries through the manager: not there yet (E_NOTIMPL);
// NewEntry is the manager's own.
#include "engine/je/browse/DictionaryBrowsingManager.h"

namespace pennaro::je::browse {

HRESULT DictionaryBrowsingManager::CreateNewUserDictionary(BSTR) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::ValidateEntry(IDispatch*, IDispatch*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::UpdateEntry(BSTR, IDispatch*, IDispatch*, IDispatch*) { return E_NOTIMPL; }

}  // namespace pennaro::je::browse
