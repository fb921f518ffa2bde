#pragma once
// The sorted key index of a compiled dictionary: key texts in headword order,
// each leading to one entry record; and the lookup cache that lets a search
// for a word that extends the last one continue where that one ended.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "engine/ej/compiled/CompiledView.h"

namespace pennaro {

class CompiledKeyIndex {
public:
    CompiledKeyIndex(const CompiledView& view, const CompiledHeader& header)
        : view_(view), texts_(header.keyTexts), entries_(header.keyEntries), count_(header.keyCount) {}

    std::uint32_t Count() const { return count_; }
    const char* KeyText(std::uint32_t position) const {
        return view_.Text(view_.Offset(texts_ + 4u * std::size_t{position}));
    }
    std::uint32_t KeyEntry(std::uint32_t position) const {
        return view_.Offset(entries_ + 4u * std::size_t{position});
    }

    // The first position whose key, over the word's n bytes, is not below
    // the word (a shorter key that agrees up to its end is below); Count()
    // when there is none.
    std::uint32_t LowerBound(const char* word, std::size_t n) const;
    // The key at the position agrees with the word over its n bytes.
    bool Agrees(std::uint32_t position, const char* word, std::size_t n) const;
    // The key at the position equals the word (same length after folding).
    bool Equals(std::uint32_t position, const char* word, std::size_t n) const;

private:
    const CompiledView& view_;
    std::uint32_t texts_, entries_, count_;
};

// Where the last search ended. Shared by every thread that looks words up in
// one dictionary, so it is read and written only under its lock; it decides
// only where a search starts, never what it finds.
class CompiledLookupCache {
public:
    explicit CompiledLookupCache(std::uint32_t firstPosition = 0) : position_(firstPosition) {}

    // The lower bound of the word (n bytes, zero-terminated): scanned on from
    // the last position when the word extends the last word searched (longer
    // than 3 bytes), found by binary search otherwise. Empty when the scan
    // runs off the end of the keys; the cache is then left as it was.
    std::optional<std::uint32_t> Start(const CompiledKeyIndex& keys, const char* word,
                                       std::size_t n);

private:
    std::mutex mutex_;
    std::string lastWord_;
    std::uint32_t position_;
};

}  // namespace pennaro
