#include "engine/ej/learning/StatsFileRegistry.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "engine/ej/features/CoreDiagnostics.h"
#include "platform/files/FileException.h"
#include "platform/files/PathHelpers.h"

namespace pennaro {

StatsFileRegistry& StatsFileRegistry::Instance() {
    static StatsFileRegistry* registry = new StatsFileRegistry;
    return *registry;
}

std::string StatsFileRegistry::CanonicalPath(const std::string& path) {
    // The on-disk spelling of every element that exists, whatever the case
    // it was given in; then the folder without links or dot elements.
    const std::string native = OnDiskSpelling(path);
    const std::string_view folder = FolderOf(native);
    char resolved[PATH_MAX];
    if (::realpath(folder.empty() ? "." : std::string(folder).c_str(), resolved) == nullptr) {
        return native;
    }
    return JoinPath(resolved, FileNameOf(native));
}

StatsFile* StatsFileRegistry::FindOrOpen(const std::string& path, const Dictionary_EX& dictionary) {
    const std::string canonical = CanonicalPath(path);
    std::lock_guard guard(lock_);
    const auto found = stores_.find(canonical);
    if (found != stores_.end()) {
        ++found->second.users;
        return found->second.store;
    }
    auto store = std::make_unique<StatsFile>(canonical, dictionary);
    stores_.emplace(canonical, Entry{store.get(), 1});
    return store.release();
}

void StatsFileRegistry::Release(StatsFile* store) {
    {
        std::lock_guard guard(lock_);
        const auto found = stores_.find(store->GetPath());
        if (found == stores_.end() || found->second.store != store) return;
        if (--found->second.users > 0) return;
        stores_.erase(found);
    }
    std::unique_ptr<StatsFile> last(store);
    try {
        last->Flush();
    } catch (const FileException& e) {
        RecordCoreDiagnostic(std::string("learning file not written back: ") + e.what(),
                             "learning file not written back");
    }
}

}  // namespace pennaro
