// The manager's export and import of entries as the exchange text: each
// call builds its own writer or reader over a new schema and the manager's
// editor-helper face. An import holds the dictionary's edit lock for its
// whole run; its entries go through ValidateEntry and UpdateEntry.
#include <memory>
#include <mutex>

#include "engine/common/AutomationCall.h"
#include "engine/common/TranslationErrorHelper.h"
#include "engine/je/browse/DictionaryBrowsingManager.h"
#include "engine/je/browse/DictionaryBrowsingSchema.h"
#include "engine/je/browse/EntryExporter.h"
#include "engine/je/browse/EntryImporter.h"
#include "engine/je/browse/UserDictionaryWrites.h"
#include "platform/com/Bstr.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::je::browse {

namespace {

constexpr LONG kImportTextRefused = 13;

ComPtr<IDispatch> NewSchema() {
    ComPtr<IDispatch> schema;
    const HRESULT hr = CreateDictionaryBrowsingSchema(&schema);
    if (FAILED(hr)) throw static_cast<long>(hr);
    return schema;
}

// The text a client hands in, up to its first NUL.
std::u16string_view ImportTextOf(BSTR text) {
    std::u16string_view view = BstrView(text);
    const std::size_t nul = view.find(u'\0');
    return nul == std::u16string_view::npos ? view : view.substr(0, nul);
}

void ReportRefusedText(IDispatch* errorInterface, const std::string& why) {
    try {
        ITranslationErrorHelper errors(errorInterface);
        std::u16string reason;
        if (!DecodeUtf8(why, reason)) reason = u"unreadable";
        const std::u16string summary = u"The import text is not a dictionary entry document (" + reason + u").";
        errors.LogError(3, kImportTextRefused, nullptr, nullptr, nullptr, nullptr, summary.c_str());
    } catch (...) {
        // The import fails all the same.
    }
}

}  // namespace

ComPtr<IDictionaryBrowsing_JEUDEditorHelper> DictionaryBrowsingManager::EditorHelper() {
    ComPtr<IDictionaryBrowsing_JEUDEditorHelper> helper;
    static_cast<IDictionaryBrowsing_Lookup*>(this)->QueryInterface(IidOf<IDictionaryBrowsing_JEUDEditorHelper>(),
                                                                   helper.AsOutVoid());
    return helper;
}

HRESULT DictionaryBrowsingManager::Export(VARIANT arrayOfEntries, IDispatch* progressInterface, BSTR* exportText) {
    return ::pennaro::browse::AnswerExport(arrayOfEntries, progressInterface, exportText,
                                           [&](const std::vector<ComPtr<IUnknown>>& entries) {
                                               const auto helper = EditorHelper();
                                               return MyExporter(NewSchema().Get(), helper.Get(),
                                                                 progressInterface)
                                                   .ExportEntries(entries);
                                           });
}

HRESULT DictionaryBrowsingManager::ExportOneEntry(IDispatch* entryInterface, BSTR* exportText) {
    return AnswerTextOf(exportText, [&] {
        const auto helper = EditorHelper();
        return MyExporter(NewSchema().Get(), helper.Get(), nullptr).ExportEntry(entryInterface);
    });
}

HRESULT DictionaryBrowsingManager::GetExportHeader(BSTR* exportText) {
    return AnswerTextOf(exportText, [&] { return MyExporter(NewSchema().Get(), nullptr, nullptr).ExportHeader(); });
}

HRESULT DictionaryBrowsingManager::GetExportFooter(BSTR* exportText) {
    return AnswerTextOf(exportText, [&] { return MyExporter(NewSchema().Get(), nullptr, nullptr).ExportFooter(); });
}

HRESULT DictionaryBrowsingManager::Import(BSTR dictionaryName, BSTR importText, IDispatch* progressInterface,
                                          IDispatch* errorInterface) {
    const std::u16string name(BstrView(dictionaryName));
    std::unique_ptr<MyImporter> importer;
    const HRESULT hr = RunAutomationCall([&] {
        if (!IsWritableUserDictionary(preferences_.Get(), name)) throw static_cast<long>(E_INVALIDARG);
        // One edit of the dictionary at a time: each entry's UpdateEntry
        // takes the same lock again on this thread.
        std::lock_guard edit(UserDictionaryEditLock(name));
        importer = std::make_unique<MyImporter>(static_cast<IDictionaryBrowsing_Lookup*>(this), name, errorInterface,
                                                progressInterface);
        importer->ImportText(ImportTextOf(importText));
    });
    if (!importer) return hr;  // refused before any entry was read
    if (FAILED(hr) && !importer->Refusal().empty())
        ReportRefusedText(errorInterface, importer->Refusal());
    return importer->Progress().EndOfImport(hr);
}

}  // namespace pennaro::je::browse
