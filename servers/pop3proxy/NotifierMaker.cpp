#include "servers/pop3proxy/NotifierMaker.h"

#include <memory>

namespace pennaro {

namespace {

std::mutex& PublishedLock() {
    static std::mutex lock;
    return lock;
}

NotifierMaker*& Published() {
    static NotifierMaker* maker = nullptr;
    return maker;
}

}  // namespace

NotifierMaker::NotifierMaker() {
    std::lock_guard guard(PublishedLock());
    Published() = this;
}

NotifierMaker::~NotifierMaker() { DestroyAll(); }

AsyncSocketNotifier* NotifierMaker::Create() {
    auto notifier = std::make_unique<AsyncSocketNotifier>();
    std::lock_guard guard(lock_);
    notifiers_.insert(notifier.get());
    return notifier.release();
}

void NotifierMaker::Destroy(AsyncSocketNotifier* notifier) {
    {
        std::lock_guard guard(lock_);
        if (notifiers_.erase(notifier) == 0) return;
    }
    // Closing waits for the poll thread: never under the maker's lock.
    delete notifier;
}

void NotifierMaker::DestroyAll() {
    std::set<AsyncSocketNotifier*> live;
    {
        std::lock_guard guard(lock_);
        live.swap(notifiers_);
    }
    for (AsyncSocketNotifier* notifier : live) delete notifier;
    std::lock_guard guard(PublishedLock());
    if (Published() == this) Published() = nullptr;
}

std::size_t NotifierMaker::LiveCount() const {
    std::lock_guard guard(lock_);
    return notifiers_.size();
}

AsyncSocketNotifier* CreateSocketNotifier() {
    std::lock_guard guard(PublishedLock());
    return Published() ? Published()->Create() : nullptr;
}

void DestroySocketNotifier(AsyncSocketNotifier* notifier) {
    std::lock_guard guard(PublishedLock());
    if (Published()) Published()->Destroy(notifier);
}

}  // namespace pennaro
