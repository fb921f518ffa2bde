#pragma once
// The state of one preference set apart from the object that offers it:
// the tag table (tags and values are UTF-16 texts of any length, the empty
// tag included; tags are unique and ordered by code units, a prefix first),
// the change count and the dirty flag. A counted change sets the dirty flag
// and adds one to the count (wrapping at 2^32). Every member takes the
// store's own lock, so a reader sees a set either before or after a write.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pennaro {

class PreferenceStore {
  public:
    using Pair = std::pair<std::u16string, std::u16string>;

    std::optional<std::u16string> Get(std::u16string_view tag) const;
    // Stores the value; a value equal to the present one changes nothing.
    // Answers whether a counted change was made.
    bool Put(std::u16string_view tag, std::u16string_view value);
    // Removes the tag with a counted change; false when it is absent.
    bool Clear(std::u16string_view tag);
    // Removes every tag with one counted change; an empty table stays as it is.
    void ClearAll();
    // Replaces the whole table with one counted change.
    void Replace(std::vector<Pair> pairs);
    // Replaces the whole table as no change: the count and the dirty flag
    // stay as they are.
    void ReplaceUncounted(std::vector<Pair> pairs);

    std::vector<std::u16string> Tags() const;
    std::vector<Pair> Pairs() const;
    // The pairs with the change count they were taken at.
    std::vector<Pair> Pairs(std::uint32_t* changeCount) const;

    std::uint32_t ChangeCount() const;
    void IncrementChangeCount();
    bool IsDirty() const;
    void ClearDirty();
    // Clears the dirty flag unless a counted change came after `changeCount`
    // (a save must not hide a change it did not write).
    void ClearDirtyAt(std::uint32_t changeCount);

  private:
    void CountChangeLocked();

    mutable std::mutex mutex_;
    std::map<std::u16string, std::u16string, std::less<>> table_;
    std::uint32_t changeCount_ = 0;
    bool dirty_ = false;
};

}  // namespace pennaro
