#include "engine/ej/browse/DictionaryChangeBroadcast.h"

#include <mutex>

#include "engine/ej/browse/DictionaryBrowsingManager.h"

namespace pennaro::browse {

namespace {

struct Receiver {
    std::mutex lock;
    DictionaryChangeReceiver receiver;
};

Receiver& TheReceiver() {
    static Receiver* receiver = new Receiver;  // outlives every static user
    return *receiver;
}

}  // namespace

void BroadcastDictionaryChange(std::u16string_view dictionaryName, IDispatch* oldEntry,
                               IDispatch* newEntry) {
    DictionaryChangeReceiver receiver;
    {
        Receiver& r = TheReceiver();
        std::lock_guard guard(r.lock);
        receiver = r.receiver;
    }
    try {
        BroadcastToLiveManagers(dictionaryName, oldEntry, newEntry);
        if (receiver) receiver(dictionaryName, oldEntry, newEntry);
    } catch (...) {
        // The change is made; telling the watchers is best effort.
    }
}

DictionaryChangeReceiver SetDictionaryChangeReceiver(DictionaryChangeReceiver receiver) {
    Receiver& r = TheReceiver();
    std::lock_guard guard(r.lock);
    return std::exchange(r.receiver, std::move(receiver));
}

}  // namespace pennaro::browse
