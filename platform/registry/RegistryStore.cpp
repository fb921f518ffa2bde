/*
 * Hands out the two hives of the current configuration folder and turns changes to them into
 * one-shot signals. Watch stores a snapshot of a key; DueSignals compares it with the key's
 * present state and removes the watches whose change counts. A detached thread reads folder events
 * and runs the same check in OnFolderEvent. Signals are collected under the lock and run by Fire
 * after its release.
 */
#include "platform/registry/RegistryStore.h"

#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>
#include <thread>

#include "platform/files/SuitePaths.h"

namespace pennaro::registry {

RegistryStore& RegistryStore::Instance() {
    // Never destroyed: the watcher thread may still use it while the
    // process exits.
    static RegistryStore* store = [] {
        auto* created = new RegistryStore();
        // A child made by fork must not inherit a locked mutex, nor the
        // parent's notifications or its watcher's descriptor.
        pthread_atfork([] { Instance().mutex_.lock(); }, [] { Instance().mutex_.unlock(); },
                       [] { Instance().AfterForkInChild(); });
        return created;
    }();
    return *store;
}

// Runs in the child with the mutex already taken before the fork, and releases it last. Threads
// other than the forking one do not exist in the child, so the -1 makes the next Watch start a new
// watcher. Closing the child's copy leaves the parent's descriptor open.
void RegistryStore::AfterForkInChild() {
    watches_.clear();
    if (inotifyFd_ >= 0) ::close(inotifyFd_);
    inotifyFd_ = -1;
    watchedFolders_.clear();
    mutex_.unlock();
}

std::shared_ptr<HiveFile> RegistryStore::Hive(HiveRoot root) {
    const std::string folder = ConfigFolder();
    if (folder != folder_ || !user_) {
        // Replacing the pair drops only the store's own references; a hive that an armed watch
        // still shares lives on.
        folder_ = folder;
        user_ = std::make_shared<HiveFile>(folder, u"HKEY_CURRENT_USER");
        machine_ = std::make_shared<HiveFile>(folder, u"HKEY_LOCAL_MACHINE");
    }
    return root == HiveRoot::CurrentUser ? user_ : machine_;
}

bool RegistryStore::Watch(std::uint64_t owner, std::shared_ptr<HiveFile> hive,
                          std::vector<std::u16string> path, bool subtree, std::uint32_t filter,
                          Signal signal) {
    // The folder watch comes before the snapshot, so a later write raises an event. In the other
    // order, a write between the two steps could go unnoticed.
    if (!StartWatcherLocked(hive->Folder())) return false;
    KeyState before = CaptureKeyState(hive->Current().Find(path), subtree);
    watches_.push_back(ArmedWatch{owner, std::move(hive), std::move(path), subtree, filter,
                                  std::move(before), std::move(signal)});
    return true;
}

std::vector<RegistryStore::Signal> RegistryStore::Disarm(std::uint64_t owner) {
    std::vector<Signal> signals;
    for (auto it = watches_.begin(); it != watches_.end();) {
        if (it->owner == owner) {
            signals.push_back(std::move(it->signal));
            it = watches_.erase(it);
        } else {
            ++it;
        }
    }
    return signals;
}

std::vector<RegistryStore::Signal> RegistryStore::DueSignals(HiveFile& hive) {
    std::vector<Signal> due;
    const RegistryKey& root = hive.Current();
    for (auto it = watches_.begin(); it != watches_.end();) {
        if (it->hive.get() != &hive) {
            ++it;
            continue;
        }
        // A change the filter leaves out does not refresh the stored snapshot: later checks still
        // compare with the state at arming time.
        KeyState now = CaptureKeyState(root.Find(it->path), it->subtree);
        if (IsReportedChange(it->before, now, it->filter)) {
            due.push_back(std::move(it->signal));
            it = watches_.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

// The mutex is not recursive, so a signal that calls Lock() would deadlock if this ran with the
// lock held.
void RegistryStore::Fire(std::vector<Signal>& signals) {
    for (Signal& signal : signals) signal();
    signals.clear();
}

bool RegistryStore::StartWatcherLocked(const std::string& folder) {
    if (inotifyFd_ < 0) {
        inotifyFd_ = ::inotify_init1(IN_CLOEXEC);
        if (inotifyFd_ < 0) return false;
        try {
            // The thread gets the descriptor by value and so never reads inotifyFd_ without the
            // lock.
            std::thread([this, fd = inotifyFd_] { WatcherLoop(fd); }).detach();
        } catch (const std::system_error&) {
            ::close(inotifyFd_);
            inotifyFd_ = -1;
            return false;
        }
    }
    try {
        EnsureFolder(folder);
    } catch (const std::system_error&) {
        return false;
    }
    const int wd = ::inotify_add_watch(inotifyFd_, folder.c_str(),
                                       IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE | IN_CREATE);
    if (wd < 0) return false;
    // For a folder already watched, inotify returns the same descriptor again, so its entry is
    // updated instead of added twice.
    for (auto& [descriptor, name] : watchedFolders_) {
        if (descriptor == wd) {
            name = folder;
            return true;
        }
    }
    watchedFolders_.emplace_back(wd, folder);
    return true;
}

void RegistryStore::WatcherLoop(int fd) {
    // Room for 16 events with the longest names: 16 * (16 + 255 + 1) = 4352 bytes. A read returns
    // whole events only.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return;
        }
        for (char* at = buffer; at < buffer + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0) OnFolderEvent(event->wd, event->name);
            at += sizeof(inotify_event) + event->len;
        }
    }
}

void RegistryStore::OnFolderEvent(int watchDescriptor, const std::string& name) {
    std::vector<Signal> due;
    {
        auto guard = Lock();
        std::string folder;
        for (const auto& [descriptor, watched] : watchedFolders_)
            if (descriptor == watchDescriptor) folder = watched;
        // DueSignals erases from watches_, so the hives are gathered first. The shared pointers
        // keep each alive when its last watch goes, and a hive with several watches is checked
        // once.
        std::vector<std::shared_ptr<HiveFile>> hives;
        for (const ArmedWatch& watch : watches_) {
            if (watch.hive->Folder() == folder && watch.hive->FileName() == name &&
                std::find(hives.begin(), hives.end(), watch.hive) == hives.end())
                hives.push_back(watch.hive);
        }
        for (const auto& hive : hives) {
            std::vector<Signal> more = DueSignals(*hive);
            for (Signal& signal : more) due.push_back(std::move(signal));
        }
    }
    Fire(due);
}

}  // namespace pennaro::registry
