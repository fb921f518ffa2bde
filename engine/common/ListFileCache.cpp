#include "engine/common/ListFileCache.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "engine/common/StdfileTool.h"

namespace pennaro {
namespace {

struct CachedFile {
    std::once_flag read;
    std::vector<std::string> lines;
};

struct Cache {
    std::mutex mutex;
    // Map nodes never move, so a file's entry is used outside the lock.
    std::map<std::pair<std::string, std::string>, CachedFile> files;
    std::atomic<std::size_t> reads{0};
};

Cache& TheCache() {
    static Cache* cache = new Cache;  // used until the process ends
    return *cache;
}

}  // namespace

const std::vector<std::string>& CachedListFileLines(std::string_view folder, std::string_view file) {
    Cache& cache = TheCache();
    CachedFile* entry = nullptr;
    {
        std::lock_guard lock(cache.mutex);
        entry = &cache.files[{std::string(folder), std::string(file)}];
    }
    std::call_once(entry->read, [&] {
        cache.reads.fetch_add(1, std::memory_order_relaxed);
        StdfileTool::ReadLines(std::string(folder) + '/' + std::string(file), entry->lines);
    });
    return entry->lines;
}

std::size_t ListFileReadCount() { return TheCache().reads.load(std::memory_order_relaxed); }

}  // namespace pennaro
