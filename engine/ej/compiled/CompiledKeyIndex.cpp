/*
 * Finds words in the sorted key list by binary search, and speeds up lookups that lengthen the
 * previous word. The cache keeps a word and its position as a pair under a mutex; the pair is
 * meaningful only for the key index it came from.
 */
#include "engine/ej/compiled/CompiledKeyIndex.h"

#include <cstring>

#include "engine/ej/strings/NarrowCompare.h"

namespace pennaro {

// Returns the first key not below the word, or count_ when all are lower, so callers must check
// the bound before reading a key.
std::uint32_t CompiledKeyIndex::LowerBound(const char* word, std::size_t n) const {
    std::uint32_t first = 0, count = count_;
    while (count > 0) {
        const std::uint32_t half = count / 2, middle = first + half;
        if (PrefixCompare(KeyText(middle), word, n) < 0) {
            first = middle + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

bool CompiledKeyIndex::Agrees(std::uint32_t position, const char* word, std::size_t n) const {
    return PrefixCompare(KeyText(position), word, n) == 0;
}

// Unlike Agrees, this compares the whole key: "cards" agrees with "card" but does not equal it.
bool CompiledKeyIndex::Equals(std::uint32_t position, const char* word, std::size_t n) const {
    const char* key = KeyText(position);
    return CompareRangesIgnoringAsciiCase(key, key + std::strlen(key), word, word + n) == 0;
}

std::optional<std::uint32_t> CompiledLookupCache::Start(const CompiledKeyIndex& keys,
                                                        const char* word, std::size_t n) {
    std::lock_guard lock(mutex_);
    const std::size_t lastLength = lastWord_.size();
    const char* last = lastWord_.c_str();
    std::uint32_t position;
    // A word that begins with the last one cannot start earlier, so after "comp" the search for
    // "compute" scans on from position_. Last words of three bytes or fewer take the full search.
    if (lastLength > 3 && CompareRangesIgnoringAsciiCase(last, last + lastLength, word, word + n) <= 0 &&
        PrefixCompare(word, last, lastLength) == 0) {
        position = position_;
        while (position < keys.Count() && PrefixCompare(keys.KeyText(position), word, n) < 0)
            ++position;
        // Leaves the remembered word and position untouched, still a matching pair.
        if (position >= keys.Count()) return std::nullopt;
    } else {
        position = keys.LowerBound(word, n);
    }
    lastWord_.assign(word, n);
    position_ = position;
    return position;
}

}  // namespace pennaro
