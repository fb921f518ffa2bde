#pragma once
// Names of atom values (particles, prepositions and other words that a
// feature group holds whole): id 0 is the bad value, then the built-in names
// in their order, then names met at run time in order of first use. Every
// lookup and addition takes the table's lock, so any thread may use it.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pennaro {

inline constexpr const char* kFreeFeatureBadValue = "<<FreeFeaturesBadValue>>";

class FreeFeatures {
public:
    explicit FreeFeatures(const std::vector<std::string>& builtInNames);

    // The name of an id; empty when the id is unknown.
    std::string NameOf(uint16_t id) const;
    // The id of a name, added with the next id when new. An id is one 16-bit
    // word: once every id is taken a new name gets the bad value 0 rather
    // than an id that another name already has.
    uint16_t IdOf(std::string_view name);
    size_t Size() const;

private:
    uint16_t AddLocked(std::string_view name);

    mutable std::mutex mutex_;
    std::unordered_map<std::string, uint16_t> ids_;
    std::vector<std::string> names_;
};

}  // namespace pennaro
