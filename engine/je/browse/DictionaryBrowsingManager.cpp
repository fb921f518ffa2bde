#include "engine/je/browse/DictionaryBrowsingManager.h"

#include <memory>

#include "engine/common/AutomationCall.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/ServerHeldWork.h"
#include "engine/je/browse/DictionaryBrowsingSchema.h"
#include "engine/je/browse/DictionaryLookup.h"
#include "engine/je/browse/LookupResultEntries.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "platform/com/ComObject.h"

namespace pennaro::je::browse {

const InterfaceEntry* DictionaryBrowsingManager::GetInterfaceMap() {
    using M = DictionaryBrowsingManager;
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<M, IDictionaryBrowsing_Lookup>(),
        InterfaceEntryOf<M, IDispatch, IDictionaryBrowsing_Lookup>(),
        InterfaceEntryOf<M, IDictionaryBrowsing, IDictionaryBrowsing_Lookup>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_DictionaryInfo>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_EntryDetailsView>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_DictionaryWatcher>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_UDEditing>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_JEUDEditorHelper>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_ExportImport>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_ExportEntry>(),
        InterfaceMapEnd()};
    return map;
}

void DictionaryBrowsingManager::FinalRelease() {
    watchers_.Clear();
    preferences_ = nullptr;
}

HRESULT DictionaryBrowsingManager::Create(IDispatch* preferences, IDispatch** manager) {
    if (manager == nullptr) return E_POINTER;
    *manager = nullptr;
    CComObject<DictionaryBrowsingManager>* made = nullptr;
    const HRESULT hr = CComObject<DictionaryBrowsingManager>::CreateInstance(&made);
    if (FAILED(hr)) return hr;
    made->preferences_ = preferences;
    IDispatch* face = static_cast<IDictionaryBrowsing_Lookup*>(made);
    face->AddRef();
    *manager = face;
    return S_OK;
}

HRESULT DictionaryBrowsingManager::get_TranslationPreferencesObject(IDispatch** preferences) {
    if (preferences == nullptr) return E_POINTER;
    *preferences = preferences_.Get();
    if (*preferences != nullptr) (*preferences)->AddRef();
    return S_OK;
}

HRESULT DictionaryBrowsingManager::get_DictionaryBrowsingSchema(IDispatch** schema) {
    return CreateDictionaryBrowsingSchema(schema);
}

HRESULT DictionaryBrowsingManager::get_SupportedLookupOns(VARIANT* lookupOns) {
    return AnswerNames(SupportedLookupOnNames(), lookupOns);
}
HRESULT DictionaryBrowsingManager::get_SupportedLookupModes(VARIANT* lookupModes) {
    return AnswerNames(SupportedLookupModeNames(), lookupModes);
}
HRESULT DictionaryBrowsingManager::get_SupportedLookupPOSes(VARIANT* lookupPOSes) {
    return AnswerNames(SupportedLookupPOSNames(), lookupPOSes);
}

HRESULT DictionaryBrowsingManager::Lookup(BSTR text, BSTR lookupOn, BSTR lookupMode, BSTR lookupPOS,
                                          IDispatch* lookupResultCallback) {
    return RunAutomationCall([&] {
        LookupArguments arguments{std::u16string(BstrView(text)), std::u16string(BstrView(lookupOn)),
                                  std::u16string(BstrView(lookupMode)), std::u16string(BstrView(lookupPOS))};
        auto job = std::make_shared<LookupJob>(preferences_.Get(), lookupResultCallback, std::move(arguments),
                                               lookupSource_(preferences_.Get()));
        if (!PostWhileServerHeld(lookups_, [job = std::move(job)] { job->Run(); }))
            throw static_cast<long>(E_INVALIDARG);  // as a thread that cannot be made
    });
}

HRESULT DictionaryBrowsingManager::get_NumberOfEntries(BSTR dictionaryName, UINT* entries) {
    if (entries == nullptr) return E_POINTER;
    return RunAutomationCall([&] {
        const std::u16string name(BstrView(dictionaryName));
        VendorEngineLock lock(preferences_.Get());
        const int count = lock.GetNumberOfEntries(name);
        *entries = count < 0 ? 0u : static_cast<UINT>(count);
    });
}

HRESULT DictionaryBrowsingManager::get_FileSize(BSTR, UINT* bytes) {
    if (bytes == nullptr) return E_POINTER;
    *bytes = 0;
    return S_OK;
}

HRESULT DictionaryBrowsingManager::get_Modifiable(BSTR dictionaryName, LONG* modifiable) {
    if (modifiable == nullptr) return E_POINTER;
    return RunAutomationCall([&] {
        *modifiable = PreferencesAccessor(preferences_.Get()).IsUserDictionaryName(BstrView(dictionaryName)) ? 1 : 0;
    });
}

HRESULT DictionaryBrowsingManager::get_EditorProgID(BSTR* progID) { return AnswerText(u"", progID); }

HRESULT DictionaryBrowsingManager::AddDictionaryWatcher(IDispatch* changeWatcher) {
    return RunAutomationCall([&] { watchers_.Add(changeWatcher); });
}

HRESULT DictionaryBrowsingManager::RemoveDictionaryWatcher(IDispatch* changeWatcher) {
    return RunAutomationCall([&] {
        std::vector<ComPtr<IDispatch>> dropped = watchers_.Drop({changeWatcher});
        dropped.clear();  // let go outside the list's lock
    });
}

HRESULT DictionaryBrowsingManager::NewEntry(IDispatch** udEntry) {
    return CreateEmptyUDEntry(udEntry);
}

HRESULT DictionaryBrowsingManager::get_FileSuffix(BSTR* suffix) { return AnswerText(u".xml", suffix); }

}  // namespace pennaro::je::browse
