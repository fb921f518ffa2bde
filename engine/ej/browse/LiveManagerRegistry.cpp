#include "engine/ej/browse/LiveManagerRegistry.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/DictionaryChangeBroadcast.h"

namespace pennaro::browse {

namespace {

struct Registry {
    std::mutex lock;
    std::vector<DictionaryBrowsingManager*> managers;
};

Registry& TheRegistry() {
    static Registry* registry = new Registry;  // outlives every static user
    return *registry;
}

// What a broadcast needs of one manager, taken under the locks.
struct ManagerCopy {
    DictionaryBrowsingManager* manager = nullptr;  // compared only, never called unlocked
    ComPtr<IDispatch> preferences;
    std::vector<ComPtr<IDispatch>> watchers;
};

}  // namespace

void RegisterLiveManager(DictionaryBrowsingManager* manager) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    r.managers.push_back(manager);
}

void UnregisterLiveManager(DictionaryBrowsingManager* manager) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    const auto at = std::find(r.managers.begin(), r.managers.end(), manager);
    if (at != r.managers.end()) r.managers.erase(at);
}

std::size_t LiveManagerCount() {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    return r.managers.size();
}

bool IsLiveManagerAt(std::size_t position, const DictionaryBrowsingManager* manager) {
    Registry& r = TheRegistry();
    std::lock_guard guard(r.lock);
    return position < r.managers.size() && r.managers[position] == manager;
}

void BroadcastToLiveManagers(std::u16string_view dictionaryName, IDispatch* oldEntry, IDispatch* newEntry) {
    Registry& r = TheRegistry();
    std::vector<ManagerCopy> copies;
    {
        // No reference is taken on a manager: its count may be 0 already,
        // with its destructor waiting here to leave the registry.
        std::lock_guard guard(r.lock);
        for (DictionaryBrowsingManager* manager : r.managers) {
            ManagerCopy copy;
            copy.manager = manager;
            copy.preferences = manager->Preferences();
            copy.watchers = manager->Watchers();
            copies.push_back(std::move(copy));
        }
    }
    // Watchers are called with no lock held: one that calls back into the
    // server, or releases its manager, finds nothing taken.
    for (ManagerCopy& copy : copies) {
        const std::vector<IDispatch*> gone =
            NotifyWatcherCopies(copy.preferences.Get(), copy.watchers, dictionaryName, oldEntry, newEntry);
        if (gone.empty()) continue;
        std::vector<ComPtr<IDispatch>> dropped;  // let go after the lock
        std::lock_guard guard(r.lock);
        if (std::find(r.managers.begin(), r.managers.end(), copy.manager) != r.managers.end())
            dropped = copy.manager->DropWatchers(gone);
    }
}

}  // namespace pennaro::browse
