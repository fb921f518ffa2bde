#pragma once
// The process-wide state behind the registry calls: the hives of the current
// configuration folder, the table of open key handles' locations, and the
// armed change notifications. One mutex guards all of it; callers hold the
// guard that Lock() gives for every step that touches the store.
//
// Change notifications are checked after every write made in this process,
// and for writes of other processes by an inotify watch on the hives'
// folder (the folder, not the file: a write replaces the file).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/registry/HiveFile.h"
#include "platform/registry/KeyChange.h"

namespace pennaro::registry {

enum class HiveRoot { CurrentUser, LocalMachine };

class RegistryStore {
public:
    static RegistryStore& Instance();

    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }

    // The hive of the current configuration folder (PENNARO_HOME may change
    // between tests; keys opened before keep the hive they were opened in).
    std::shared_ptr<HiveFile> Hive(HiveRoot root);

    using Signal = std::function<void()>;

    // Arms a one-shot notification for the key at `path` of `hive`. `signal`
    // runs, without the store's lock, once the key changes as `filter` asks
    // (or goes away). `owner` names the key handle it was armed on. Returns
    // false when the folder cannot be watched.
    bool Watch(std::uint64_t owner, std::shared_ptr<HiveFile> hive,
               std::vector<std::u16string> path, bool subtree, std::uint32_t filter,
               Signal signal);

    // Disarms the owner's notifications and returns their signals.
    std::vector<Signal> Disarm(std::uint64_t owner);

    // Checks the notifications on `hive` after it may have changed and
    // returns the signals that are due; the caller runs them once it has
    // released the lock.
    std::vector<Signal> DueSignals(HiveFile& hive);

    // Runs signals (without the lock held).
    static void Fire(std::vector<Signal>& signals);

    // How many notifications are armed (for tests of one-shot behaviour).
    size_t ArmedCount() const { return watches_.size(); }

private:
    RegistryStore() = default;
    struct ArmedWatch {
        std::uint64_t owner;
        std::shared_ptr<HiveFile> hive;
        std::vector<std::u16string> path;
        bool subtree;
        std::uint32_t filter;
        KeyState before;
        Signal signal;
    };

    bool StartWatcherLocked(const std::string& folder);
    void WatcherLoop(int fd);
    void OnFolderEvent(int watchDescriptor, const std::string& name);
    void AfterForkInChild();

    std::mutex mutex_;
    std::string folder_;
    std::shared_ptr<HiveFile> user_;
    std::shared_ptr<HiveFile> machine_;
    std::vector<ArmedWatch> watches_;
    int inotifyFd_ = -1;
    std::vector<std::pair<int, std::string>> watchedFolders_;  // descriptor, folder
};

}  // namespace pennaro::registry
