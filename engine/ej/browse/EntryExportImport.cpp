// The manager's export and import of dictionary entries as the exchange
// text.
#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/DictionaryBrowsingSchema.h"
#include "engine/ej/browse/ManagerExporter.h"
#include "engine/ej/browse/ManagerImporter.h"
#include "engine/ej/browse/UserDictionaryEditing.h"
#include "platform/com/Bstr.h"

namespace pennaro::browse {

namespace {

ComPtr<IDispatch> NewSchema() {
    ComPtr<IDispatch> schema;
    const HRESULT hr = CreateDictionaryBrowsingSchema(&schema);
    if (FAILED(hr)) throw static_cast<long>(hr);
    return schema;
}

}  // namespace

HRESULT DictionaryBrowsingManager::Export(VARIANT arrayOfEntries, IDispatch* progressInterface, BSTR* exportText) {
    return AnswerExport(
        arrayOfEntries, progressInterface, exportText,
        [&](const std::vector<ComPtr<IUnknown>>& entries) {
            return MyExporter(NewSchema().Get(), progressInterface).ExportEntries(entries);
        });
}

HRESULT DictionaryBrowsingManager::ExportOneEntry(IDispatch* entryInterface, BSTR* exportText) {
    if (exportText == nullptr) return E_POINTER;
    *exportText = nullptr;
    std::u16string text;
    const HRESULT hr = RunAutomationCall([&] { text = MyExporter(NewSchema().Get(), nullptr).ExportEntry(entryInterface); });
    return FAILED(hr) ? hr : AnswerText(text, exportText);
}

HRESULT DictionaryBrowsingManager::GetExportHeader(BSTR* exportText) {
    if (exportText == nullptr) return E_POINTER;
    *exportText = nullptr;
    std::u16string text;
    const HRESULT hr = RunAutomationCall([&] { text = MyExporter(NewSchema().Get(), nullptr).ExportHeader(); });
    return FAILED(hr) ? hr : AnswerText(text, exportText);
}

HRESULT DictionaryBrowsingManager::GetExportFooter(BSTR* exportText) {
    if (exportText == nullptr) return E_POINTER;
    *exportText = nullptr;
    std::u16string text;
    const HRESULT hr = RunAutomationCall([&] { text = MyExporter(NewSchema().Get(), nullptr).ExportFooter(); });
    return FAILED(hr) ? hr : AnswerText(text, exportText);
}

HRESULT DictionaryBrowsingManager::get_FileSuffix(BSTR* suffix) {
    if (suffix == nullptr) return E_POINTER;
    return AnswerText(u".xml", suffix);
}

HRESULT DictionaryBrowsingManager::Import(BSTR dictionaryName, BSTR importText, IDispatch* progressInterface,
                                          IDispatch* errorInterface) {
    std::unique_ptr<MyImporter> importer;
    const HRESULT found = RunAutomationCall([&] {
        const std::u16string name(BstrView(dictionaryName));
        importer = std::make_unique<MyImporter>(static_cast<IDictionaryBrowsing_Lookup*>(this),
                                                FindUserDictionaryFile(preferences_.Get(), name), name,
                                                errorInterface, progressInterface);
    });
    if (FAILED(found)) return found;  // before any entry is read
    HRESULT hr = RunAutomationCall([&] { importer->ImportText(BstrView(importText)); });
    // What was read before the end (a cancel or a failure) is kept.
    const HRESULT committed = RunAutomationCall([&] { importer->CommitBatch(); });
    if (SUCCEEDED(hr)) hr = committed;
    return importer->Progress().EndOfImport(hr);
}

}  // namespace pennaro::browse
