// Export and import of entries through the manager: not there yet
// (E_NOTIMPL); FileSuffix is the manager's own.
#include "engine/je/browse/DictionaryBrowsingManager.h"

namespace pennaro::je::browse {

HRESULT DictionaryBrowsingManager::Export(VARIANT, IDispatch*, BSTR*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::Import(BSTR, BSTR, IDispatch*, IDispatch*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::ExportOneEntry(IDispatch*, BSTR*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::GetExportHeader(BSTR*) { return E_NOTIMPL; }
HRESULT DictionaryBrowsingManager::GetExportFooter(BSTR*) { return E_NOTIMPL; }

}  // namespace pennaro::je::browse
