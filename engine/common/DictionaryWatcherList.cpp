#include "engine/common/DictionaryWatcherList.h"

#include <algorithm>

namespace pennaro {

void DictionaryWatcherList::Add(IDispatch* watcher) {
    if (watcher == nullptr) return;
    std::lock_guard guard(lock_);
    const bool known = std::any_of(watchers_.begin(), watchers_.end(),
                                   [&](const ComPtr<IDispatch>& held) { return held.Get() == watcher; });
    if (!known) watchers_.emplace_back(watcher);
}

std::vector<ComPtr<IDispatch>> DictionaryWatcherList::Drop(const std::vector<IDispatch*>& gone) {
    std::vector<ComPtr<IDispatch>> dropped;
    std::lock_guard guard(lock_);
    for (IDispatch* watcher : gone) {
        const auto at = std::find_if(watchers_.begin(), watchers_.end(),
                                     [&](const ComPtr<IDispatch>& held) { return held.Get() == watcher; });
        if (at == watchers_.end()) continue;
        dropped.push_back(std::move(*at));
        watchers_.erase(at);
    }
    return dropped;
}

std::vector<ComPtr<IDispatch>> DictionaryWatcherList::Copy() const {
    std::lock_guard guard(lock_);
    return watchers_;
}

void DictionaryWatcherList::Clear() {
    std::vector<ComPtr<IDispatch>> watchers;
    {
        std::lock_guard guard(lock_);
        watchers.swap(watchers_);
    }
    for (ComPtr<IDispatch>& watcher : watchers) watcher.Reset();
}

bool IsDisconnectedPeer(HRESULT hr) {
    return hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_DIED || hr == RPC_E_SERVER_DIED_DNE ||
           hr == CO_E_OBJNOTCONNECTED || hr == ToHResult(0x800706BA) /* RPC_S_SERVER_UNAVAILABLE */ ||
           hr == ToHResult(0x800706BF) /* RPC_S_CALL_FAILED_DNE */;
}

}  // namespace pennaro
