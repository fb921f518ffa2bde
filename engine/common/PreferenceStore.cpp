#include "engine/common/PreferenceStore.h"

namespace pennaro {

std::optional<std::u16string> PreferenceStore::Get(std::u16string_view tag) const {
    std::lock_guard lock(mutex_);
    const auto found = table_.find(tag);
    if (found == table_.end()) return std::nullopt;
    return found->second;
}

bool PreferenceStore::Put(std::u16string_view tag, std::u16string_view value) {
    std::lock_guard lock(mutex_);
    const auto found = table_.find(tag);
    if (found != table_.end()) {
        if (found->second == value) return false;
        found->second = value;
    } else {
        table_.emplace(tag, value);
    }
    CountChangeLocked();
    return true;
}

bool PreferenceStore::Clear(std::u16string_view tag) {
    std::lock_guard lock(mutex_);
    const auto found = table_.find(tag);
    if (found == table_.end()) return false;
    table_.erase(found);
    CountChangeLocked();
    return true;
}

void PreferenceStore::ClearAll() {
    std::lock_guard lock(mutex_);
    if (table_.empty()) return;
    table_.clear();
    CountChangeLocked();
}

namespace {

std::map<std::u16string, std::u16string, std::less<>> TableOf(std::vector<PreferenceStore::Pair> pairs) {
    std::map<std::u16string, std::u16string, std::less<>> table;
    for (PreferenceStore::Pair& pair : pairs) table.emplace(std::move(pair.first), std::move(pair.second));
    return table;
}

}  // namespace

void PreferenceStore::Replace(std::vector<Pair> pairs) {
    auto table = TableOf(std::move(pairs));
    std::lock_guard lock(mutex_);
    table_.swap(table);
    CountChangeLocked();
}

void PreferenceStore::ReplaceUncounted(std::vector<Pair> pairs) {
    auto table = TableOf(std::move(pairs));
    std::lock_guard lock(mutex_);
    table_.swap(table);
}

std::vector<std::u16string> PreferenceStore::Tags() const {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> tags;
    tags.reserve(table_.size());
    for (const auto& entry : table_) tags.push_back(entry.first);
    return tags;
}

std::vector<PreferenceStore::Pair> PreferenceStore::Pairs() const {
    std::lock_guard lock(mutex_);
    return {table_.begin(), table_.end()};
}

std::vector<PreferenceStore::Pair> PreferenceStore::Pairs(std::uint32_t* changeCount) const {
    std::lock_guard lock(mutex_);
    *changeCount = changeCount_;
    return {table_.begin(), table_.end()};
}

std::uint32_t PreferenceStore::ChangeCount() const {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

void PreferenceStore::IncrementChangeCount() {
    std::lock_guard lock(mutex_);
    CountChangeLocked();
}

bool PreferenceStore::IsDirty() const {
    std::lock_guard lock(mutex_);
    return dirty_;
}

void PreferenceStore::ClearDirty() {
    std::lock_guard lock(mutex_);
    dirty_ = false;
}

void PreferenceStore::ClearDirtyAt(std::uint32_t changeCount) {
    std::lock_guard lock(mutex_);
    if (changeCount_ == changeCount) dirty_ = false;
}

void PreferenceStore::CountChangeLocked() {
    dirty_ = true;
    ++changeCount_;  // unsigned: wraps at 2^32
}

}  // namespace pennaro
