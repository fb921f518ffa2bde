#include "engine/ej/browse/DictionaryBrowsingManager.h"

#include <algorithm>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/ServerHeldWork.h"
#include "engine/common/AutomationCall.h"
#include "engine/ej/browse/DictionaryBrowsingSchema.h"
#include "engine/ej/browse/DictionaryLookup.h"
#include "engine/ej/browse/LiveManagerRegistry.h"
#include "engine/ej/browse/UDStandaloneEntry.h"
#include "platform/com/AutomationText.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"

namespace pennaro::browse {

const InterfaceEntry* DictionaryBrowsingManager::GetInterfaceMap() {
    using M = DictionaryBrowsingManager;
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<M, IDictionaryBrowsing_Lookup>(),
        InterfaceEntryOf<M, IDispatch, IDictionaryBrowsing_Lookup>(),
        InterfaceEntryOf<M, IDictionaryBrowsing, IDictionaryBrowsing_Lookup>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_EntryDetailsView>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_DictionaryInfo>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_UDEditing>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_ExportImport>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_ExportEntry>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_Learning>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_InflectionHelper>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_DictionaryWatcher>(),
        InterfaceEntryOf<M, IDictionaryBrowsing_EJUDEditorHelper>(),
        InterfaceMapEnd()};
    return map;
}

DictionaryBrowsingManager::DictionaryBrowsingManager() = default;

void DictionaryBrowsingManager::FinalRelease() {
    // Out of the registry before anything goes, so no broadcast reads a
    // manager on its way out.
    UnregisterLiveManager(this);
    preferences_ = nullptr;
    watchers_.Clear();
}

HRESULT DictionaryBrowsingManager::Create(IDispatch* preferences, IDispatch** manager) {
    if (manager == nullptr) return E_POINTER;
    *manager = nullptr;
    CComObject<DictionaryBrowsingManager>* made = nullptr;
    const HRESULT hr = CComObject<DictionaryBrowsingManager>::CreateInstance(&made);
    if (FAILED(hr)) return hr;
    made->preferences_ = preferences;
    RegisterLiveManager(made);  // whole now: a broadcast may read it from here on
    IDispatch* face = static_cast<IDictionaryBrowsing_Lookup*>(made);
    face->AddRef();
    *manager = face;
    return S_OK;
}

std::vector<ComPtr<IDispatch>> DictionaryBrowsingManager::Watchers() { return watchers_.Copy(); }

std::vector<ComPtr<IDispatch>> DictionaryBrowsingManager::DropWatchers(const std::vector<IDispatch*>& gone) {
    return watchers_.Drop(gone);
}

std::vector<IDispatch*> NotifyWatcherCopies(IDispatch* preferences, const std::vector<ComPtr<IDispatch>>& watchers,
                                            std::u16string_view dictionaryName, IDispatch* oldEntry,
                                            IDispatch* newEntry) {
    std::vector<IDispatch*> gone;
    if (watchers.empty() || preferences == nullptr) return gone;
    std::vector<std::u16string> list;
    try {
        list = PreferencesAccessor(preferences).GetDictionaryList();
    } catch (...) {
        return gone;  // preferences that cannot be read list nothing
    }
    if (std::find(list.begin(), list.end(), dictionaryName) == list.end()) return gone;
    const Bstr name(dictionaryName);
    for (const ComPtr<IDispatch>& watcher : watchers) {
        ComPtr<IDictionaryChangeWatcher> face;
        const HRESULT asked = watcher->QueryInterface(IID_IDictionaryChangeWatcher, face.AsOutVoid());
        if (FAILED(asked)) {
            if (IsDisconnectedPeer(asked)) gone.push_back(watcher.Get());
            continue;
        }
        HRESULT told = E_FAIL;
        try {
            told = face->DictionaryChangeEvent(name.Get(), oldEntry, newEntry);
        } catch (...) {
            // A watcher's failure is its own.
        }
        if (IsDisconnectedPeer(told)) gone.push_back(watcher.Get());
    }
    return gone;
}

void DictionaryBrowsingManager::NotifyWatchers(std::u16string_view dictionaryName, IDispatch* oldEntry,
                                               IDispatch* newEntry) {
    const ComPtr<IDispatch> preferences = preferences_;
    const std::vector<IDispatch*> gone =
        NotifyWatcherCopies(preferences.Get(), Watchers(), dictionaryName, oldEntry, newEntry);
    DropWatchers(gone);
}

HRESULT DictionaryBrowsingManager::get_TranslationPreferencesObject(IDispatch** preferences) {
    if (preferences == nullptr) return E_POINTER;
    *preferences = preferences_.Get();
    if (*preferences != nullptr) (*preferences)->AddRef();
    return S_OK;
}

HRESULT DictionaryBrowsingManager::get_DictionaryBrowsingSchema(IDispatch** schema) {
    if (schema == nullptr) return E_POINTER;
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
        auto request = std::make_shared<LookupRequest>(preferences_.Get(), lookupResultCallback, std::move(arguments));
        // A lookup keeps the server running also after its manager.
        if (!PostWhileServerHeld(lookups_, [request = std::move(request)] { request->Run(); }))
            throw static_cast<long>(E_INVALIDARG);
    });
}

HRESULT DictionaryBrowsingManager::get_EditorProgID(BSTR* progID) {
    if (progID == nullptr) return E_POINTER;
    *progID = SysAllocString(u"");
    return *progID == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT DictionaryBrowsingManager::AddDictionaryWatcher(IDispatch* changeWatcher) {
    return RunAutomationCall([&] { watchers_.Add(changeWatcher); });
}

HRESULT DictionaryBrowsingManager::RemoveDictionaryWatcher(IDispatch* changeWatcher) {
    std::vector<ComPtr<IDispatch>> dropped = DropWatchers({changeWatcher});
    dropped.clear();  // let go outside the lock
    return S_OK;
}

HRESULT DictionaryBrowsingManager::NewEntry(IDispatch** udEntry) {
    return UDStandaloneEntry::Create(nullptr, udEntry);
}

}  // namespace pennaro::browse
