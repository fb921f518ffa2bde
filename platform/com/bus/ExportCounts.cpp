/*
 * Keeps a two-level tally, path first and then holder, where entries are erased as soon as they
 * fall to zero or lose their last holder. A path found in the map therefore still has a holder,
 * which is what Release and Vanish report on.
 */
#include "platform/com/bus/ExportCounts.h"

#include <algorithm>

namespace pennaro::bus {

void ExportCounts::Add(const std::string& path, const std::string& holder, ULONG count) {
    // Indexing creates missing entries, so a zero count must not reach it: the path would look
    // held.
    if (count != 0) byPath_[path][holder] += count;
}

bool ExportCounts::Release(const std::string& path, const std::string& holder, ULONG count) {
    auto found = byPath_.find(path);
    if (found == byPath_.end()) return true;
    auto held = found->second.find(holder);
    if (held != found->second.end()) {
        // Clamped because the count is unsigned: with 2 held, releasing 5 takes 2 instead of
        // wrapping.
        held->second -= std::min(count, held->second);
        if (held->second == 0) found->second.erase(held);
    }
    if (!found->second.empty()) return false;
    byPath_.erase(found);
    return true;
}

std::vector<std::string> ExportCounts::Vanish(const std::string& holder) {
    std::vector<std::string> unheld;
    for (auto it = byPath_.begin(); it != byPath_.end();) {
        if (it->second.erase(holder) != 0 && it->second.empty()) {
            unheld.push_back(it->first);
            it = byPath_.erase(it);
        } else {
            ++it;
        }
    }
    return unheld;
}

void ExportCounts::Forget(const std::string& path) { byPath_.erase(path); }

ULONG ExportCounts::Held(const std::string& path, const std::string& holder) const {
    auto found = byPath_.find(path);
    if (found == byPath_.end()) return 0;
    auto held = found->second.find(holder);
    return held == found->second.end() ? 0 : held->second;
}

ULONG ExportCounts::Total(const std::string& path) const {
    auto found = byPath_.find(path);
    if (found == byPath_.end()) return 0;
    ULONG total = 0;
    for (const auto& [holder, count] : found->second) total += count;
    return total;
}

}  // namespace pennaro::bus
