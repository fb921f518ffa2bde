#pragma once
// The watchers a dictionary browsing manager keeps: each watcher once, in
// the order added, with one reference held by the list. Free-threaded: the
// list has its own lock and hands out copies, so callers tell watchers with
// no lock held.
#include <mutex>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"

namespace pennaro {

class DictionaryWatcherList {
  public:
    DictionaryWatcherList() = default;
    ~DictionaryWatcherList() { Clear(); }
    DictionaryWatcherList(const DictionaryWatcherList&) = delete;
    DictionaryWatcherList& operator=(const DictionaryWatcherList&) = delete;

    // Adds the watcher unless it is there (null is passed over).
    void Add(IDispatch* watcher);
    // Takes those watchers (pointer values) out of the list; answers their
    // references for the caller to let go outside any lock.
    std::vector<ComPtr<IDispatch>> Drop(const std::vector<IDispatch*>& gone);
    // The watchers, each with a reference added.
    std::vector<ComPtr<IDispatch>> Copy() const;
    // Lets every watcher go, in list order.
    void Clear();

  private:
    mutable std::mutex lock_;
    std::vector<ComPtr<IDispatch>> watchers_;
};

// Whether a failing call means that the peer's process has gone.
bool IsDisconnectedPeer(HRESULT hr);

}  // namespace pennaro
