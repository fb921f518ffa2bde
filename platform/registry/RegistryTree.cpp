/*
 * Implements lookup, editing, copying and comparison of the key tree. Subkeys are found in a map
 * by their folded name, while values are searched one after another with SameName. A key owns its
 * subkeys, so removing one destroys everything below it and leaves pointers into that branch
 * dangling.
 */
#include "platform/registry/RegistryTree.h"

#include <algorithm>

#include "platform/text/WideCharClass.h"

namespace pennaro::registry {

std::u16string FoldName(std::u16string_view name) {
    // Names compare as the suite's wide case mapping upper-cases them.
    std::u16string folded(name);
    for (char16_t& c : folded) c = ToWideUpper(c);
    return folded;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    // Folding replaces unit for unit and keeps the length, so names of different lengths are told
    // apart without folding either.
    return a.size() == b.size() && FoldName(a) == FoldName(b);
}

// The subkeys sit in unique pointers, so each is cloned by this same constructor, down to the
// leaves.
RegistryKey::RegistryKey(const RegistryKey& other) : name_(other.name_), values_(other.values_) {
    for (const auto& [folded, key] : other.subkeys_)
        subkeys_.emplace(folded, std::make_unique<RegistryKey>(*key));
}

RegistryKey& RegistryKey::operator=(const RegistryKey& other) {
    // The copy is complete before the move assignment drops the old subkeys, so `other` may itself
    // lie below this key.
    if (this != &other) *this = RegistryKey(other);
    return *this;
}

RegistryKey* RegistryKey::FindSubkey(std::u16string_view name) {
    auto it = subkeys_.find(FoldName(name));
    return it == subkeys_.end() ? nullptr : it->second.get();
}

const RegistryKey* RegistryKey::FindSubkey(std::u16string_view name) const {
    return const_cast<RegistryKey*>(this)->FindSubkey(name);
}

RegistryKey& RegistryKey::CreateSubkey(std::u16string_view name, bool* created) {
    // A new entry holds a null pointer until the next line fills it. Creating "SOFTWARE" where
    // "Software" exists returns the old key, with its old spelling.
    auto [it, inserted] = subkeys_.try_emplace(FoldName(name));
    if (inserted) it->second = std::make_unique<RegistryKey>(std::u16string(name));
    if (created) *created = inserted;
    return *it->second;
}

bool RegistryKey::RemoveSubkey(std::u16string_view name) {
    return subkeys_.erase(FoldName(name)) != 0;
}

std::vector<const RegistryKey*> RegistryKey::Subkeys() const {
    std::vector<const RegistryKey*> keys;
    keys.reserve(subkeys_.size());
    for (const auto& entry : subkeys_) keys.push_back(entry.second.get());
    return keys;
}

const RegistryKey* RegistryKey::SubkeyAt(size_t index) const {
    if (index >= subkeys_.size()) return nullptr;
    // Map iterators advance one step at a time, so the cost grows with the index. Adding or
    // removing a subkey can shift the indexes after it.
    return std::next(subkeys_.begin(), static_cast<std::ptrdiff_t>(index))->second.get();
}

const RegistryValue* RegistryKey::FindValue(std::u16string_view name) const {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const RegistryValue& v) { return SameName(v.name, name); });
    return it == values_.end() ? nullptr : &*it;
}

void RegistryKey::SetValue(std::u16string_view name, std::uint32_t type,
                           std::vector<std::uint8_t> data) {
    auto* existing = const_cast<RegistryValue*>(FindValue(name));
    if (existing) {
        existing->type = type;
        existing->data = std::move(data);
    } else {
        // Appending may move the whole vector, so pointers from an earlier FindValue must not be
        // kept across this call.
        values_.push_back(RegistryValue{std::u16string(name), type, std::move(data)});
    }
}

bool RegistryKey::DeleteValue(std::u16string_view name) {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const RegistryValue& v) { return SameName(v.name, name); });
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
}

RegistryKey* RegistryKey::Find(const std::vector<std::u16string>& path) {
    // An empty path yields this key itself.
    RegistryKey* key = this;
    for (const auto& name : path) {
        key = key->FindSubkey(name);
        if (!key) return nullptr;
    }
    return key;
}

const RegistryKey* RegistryKey::Find(const std::vector<std::u16string>& path) const {
    return const_cast<RegistryKey*>(this)->Find(path);
}

// Stricter than lookup: spelling and value order count, so keys named "Run" and "RUN" differ
// although they fold alike.
bool operator==(const RegistryKey& a, const RegistryKey& b) {
    if (a.name_ != b.name_ || a.values_ != b.values_ || a.subkeys_.size() != b.subkeys_.size())
        return false;
    // This form of std::equal does not check the end of the second range; the size comparison
    // above keeps it in bounds.
    return std::equal(a.subkeys_.begin(), a.subkeys_.end(), b.subkeys_.begin(),
                      [](const auto& x, const auto& y) {
                          return x.first == y.first && *x.second == *y.second;
                      });
}

}  // namespace pennaro::registry
