/*
 * Numbers names in the order they arrive: names_ gives the name for an id and ids_ the reverse,
 * and AddLocked, which expects the mutex to be held, extends both together.
 */
#include "engine/ej/features/FreeFeatures.h"

namespace pennaro {

FreeFeatures::FreeFeatures(const std::vector<std::string>& builtInNames) {
    std::lock_guard lock(mutex_);
    // Added first so that the bad-value name gets id 0.
    AddLocked(kFreeFeatureBadValue);
    for (const auto& name : builtInNames) AddLocked(name);
}

uint16_t FreeFeatures::AddLocked(std::string_view name) {
    auto found = ids_.find(std::string(name));
    if (found != ids_.end()) return found->second;
    // Ids run to 65,535; once all are taken, a new name gets 0, the bad-value id.
    if (names_.size() > UINT16_MAX) return 0;
    auto id = static_cast<uint16_t>(names_.size());
    names_.emplace_back(name);
    ids_.emplace(std::string(name), id);
    return id;
}

std::string FreeFeatures::NameOf(uint16_t id) const {
    std::lock_guard lock(mutex_);
    return id < names_.size() ? names_[id] : std::string();
}

uint16_t FreeFeatures::IdOf(std::string_view name) {
    std::lock_guard lock(mutex_);
    return AddLocked(name);
}

size_t FreeFeatures::Size() const {
    std::lock_guard lock(mutex_);
    return names_.size();
}

}  // namespace pennaro
