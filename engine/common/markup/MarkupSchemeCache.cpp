#include "engine/common/markup/MarkupSchemeCache.h"

namespace pennaro {

MarkupSchemeCache& MarkupSchemeCache::Process() {
    static MarkupSchemeCache cache;
    return cache;
}

bool MarkupSchemeCache::Lookup(const std::string& key, const Stamp& stamp, MarkupTags& tags) {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return false;
    if (!(found->second.stamp == stamp)) {
        entries_.erase(found);
        return false;
    }
    tags.Assign(*found->second.tags);
    return true;
}

void MarkupSchemeCache::Store(const std::string& key, const Stamp& stamp, const MarkupTags& tags) {
    std::unique_ptr<MarkupTags> copy = tags.Clone();
    std::lock_guard<std::mutex> hold(lock_);
    entries_[key] = Entry{stamp, std::move(copy)};
}

std::size_t MarkupSchemeCache::Size() const {
    std::lock_guard<std::mutex> hold(lock_);
    return entries_.size();
}

void MarkupSchemeCache::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    entries_.clear();
}

}  // namespace pennaro
