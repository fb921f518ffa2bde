#pragma once
// Makes and owns the proxy's socket notifiers. Any thread may ask for a new
// notifier or give one back; the maker keeps every notifier it made until
// it is destroyed or DestroyAll closes them at the end of the program.
//
// The process's maker is the one constructed last (and not yet destroyed):
// CreateSocketNotifier and DestroySocketNotifier go to it.
#include <mutex>
#include <set>

#include "servers/pop3proxy/AsyncSocketNotifier.h"

namespace pennaro {

class NotifierMaker {
public:
    // Publishes this maker as the process's.
    NotifierMaker();
    // DestroyAll.
    ~NotifierMaker();
    NotifierMaker(const NotifierMaker&) = delete;
    NotifierMaker& operator=(const NotifierMaker&) = delete;

    AsyncSocketNotifier* Create();
    // Closes and deletes a notifier made here; anything else (never made
    // here, already destroyed, null) changes nothing.
    void Destroy(AsyncSocketNotifier* notifier);
    // Closes and deletes every live notifier and stops publishing this
    // maker. Nobody may still wait on one of them.
    void DestroyAll();

    std::size_t LiveCount() const;

private:
    mutable std::mutex lock_;
    std::set<AsyncSocketNotifier*> notifiers_;
};

// A new notifier of the process's maker; null when there is none.
AsyncSocketNotifier* CreateSocketNotifier();
// Gives the notifier back to the process's maker; nothing without one.
void DestroySocketNotifier(AsyncSocketNotifier* notifier);

}  // namespace pennaro
