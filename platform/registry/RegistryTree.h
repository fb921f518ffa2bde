#pragma once
// The in-memory form of one hive: a tree of keys, each with its values.
// Key and value names compare without regard to letter case and keep the
// spelling they were created with. Subkeys are kept sorted by their folded
// names (the enumeration order); values keep their insertion order.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro::registry {

// The form names are compared in.
std::u16string FoldName(std::u16string_view name);
bool SameName(std::u16string_view a, std::u16string_view b);

struct RegistryValue {
    std::u16string name;
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data;

    friend bool operator==(const RegistryValue&, const RegistryValue&) = default;
};

class RegistryKey {
public:
    explicit RegistryKey(std::u16string name = {}) : name_(std::move(name)) {}
    RegistryKey(const RegistryKey& other);
    RegistryKey& operator=(const RegistryKey& other);
    RegistryKey(RegistryKey&&) = default;
    RegistryKey& operator=(RegistryKey&&) = default;

    const std::u16string& Name() const { return name_; }

    RegistryKey* FindSubkey(std::u16string_view name);
    const RegistryKey* FindSubkey(std::u16string_view name) const;
    // Returns the existing subkey of that name or a new one; `created` tells which.
    RegistryKey& CreateSubkey(std::u16string_view name, bool* created = nullptr);
    bool RemoveSubkey(std::u16string_view name);
    size_t SubkeyCount() const { return subkeys_.size(); }
    // Subkeys in enumeration order.
    std::vector<const RegistryKey*> Subkeys() const;
    const RegistryKey* SubkeyAt(size_t index) const;

    const RegistryValue* FindValue(std::u16string_view name) const;
    // Replaces the data of an existing value in place (keeping its spelling
    // and position) or appends a new value.
    void SetValue(std::u16string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
    bool DeleteValue(std::u16string_view name);
    const std::vector<RegistryValue>& Values() const { return values_; }

    // Walks a path of names; null when some step is missing.
    RegistryKey* Find(const std::vector<std::u16string>& path);
    const RegistryKey* Find(const std::vector<std::u16string>& path) const;

    friend bool operator==(const RegistryKey& a, const RegistryKey& b);

private:
    std::u16string name_;
    std::vector<RegistryValue> values_;
    std::map<std::u16string, std::unique_ptr<RegistryKey>> subkeys_;  // by folded name
};

}  // namespace pennaro::registry
