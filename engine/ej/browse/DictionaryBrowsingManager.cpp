#include "engine/ej/browse/DictionaryBrowsingManager.h"

#include <algorithm>

#include "engine/common/PreferencesAccessor.h"
#include "engine/ej/browse/AutomationCall.h"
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
    std::vector<IDispatch*> watchers;
    {
        ObjectLock<DictionaryBrowsingManager> guard(this);
        watchers.swap(watchers_);
    }
    for (IDispatch* watcher : watchers) watcher->Release();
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

std::vector<ComPtr<IDispatch>> DictionaryBrowsingManager::Watchers() {
    ObjectLock<DictionaryBrowsingManager> guard(this);
    return {watchers_.begin(), watchers_.end()};
}

std::vector<ComPtr<IDispatch>> DictionaryBrowsingManager::DropWatchers(const std::vector<IDispatch*>& gone) {
    std::vector<ComPtr<IDispatch>> dropped;
    ObjectLock<DictionaryBrowsingManager> guard(this);
    for (IDispatch* watcher : gone) {
        const auto at = std::find(watchers_.begin(), watchers_.end(), watcher);
        if (at == watchers_.end()) continue;
        ComPtr<IDispatch> held;
        held.Attach(*at);  // the list's reference, let go by the caller
        dropped.push_back(std::move(held));
        watchers_.erase(at);
    }
    return dropped;
}

bool IsDisconnectedPeer(HRESULT hr) {
    return hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_DIED || hr == RPC_E_SERVER_DIED_DNE ||
           hr == CO_E_OBJNOTCONNECTED || hr == ToHResult(0x800706BA) /* RPC_S_SERVER_UNAVAILABLE */ ||
           hr == ToHResult(0x800706BF) /* RPC_S_CALL_FAILED_DNE */;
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

namespace {

HRESULT AnswerNames(const std::vector<std::u16string>& names, VARIANT* out) {
    if (out == nullptr) return E_POINTER;
    return RunAutomationCall([&] {
        VARIANT made;
        MakeBstrArrayVariant(names.data(), names.size(), &made);
        *out = made;
    });
}

// Keeps the server running while a lookup lives, also after its manager.
struct ServerHold {
    ServerHold() { detail::LockActiveModule(); }
    ~ServerHold() { detail::UnlockActiveModule(); }
    ServerHold(const ServerHold&) = delete;
    ServerHold& operator=(const ServerHold&) = delete;
};

}  // namespace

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
        auto hold = std::make_shared<ServerHold>();
        const bool posted = lookups_.Post([request = std::move(request), hold = std::move(hold)]() mutable {
            request->Run();
            request.reset();  // the client's objects go before the server may end
            hold.reset();
        });
        if (!posted) throw static_cast<long>(E_INVALIDARG);
    });
}

HRESULT DictionaryBrowsingManager::get_EditorProgID(BSTR* progID) {
    if (progID == nullptr) return E_POINTER;
    *progID = SysAllocString(u"");
    return *progID == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT DictionaryBrowsingManager::AddDictionaryWatcher(IDispatch* changeWatcher) {
    if (changeWatcher == nullptr) return S_OK;
    ObjectLock<DictionaryBrowsingManager> guard(this);
    if (std::find(watchers_.begin(), watchers_.end(), changeWatcher) != watchers_.end()) return S_OK;
    watchers_.push_back(changeWatcher);
    changeWatcher->AddRef();
    return S_OK;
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
