#pragma once
// The process's copies of the markup schemes read so far, so that every chain
// after the first gets its tables by copying. A scheme file is keyed by its
// path as spelled on disk (names differing in case are different files), a
// built-in scheme by its location upper-cased. A file's entry holds the
// file's modification time and size when it was read; a lookup with another
// stamp drops the entry, so a rewritten file is read again. Thread-safe.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/common/markup/MarkupTags.h"

namespace pennaro {

class MarkupSchemeCache {
public:
    // What a file looked like when it was read; all zero for a built-in one.
    struct Stamp {
        std::int64_t modifiedNanoseconds = 0;
        std::uint64_t size = 0;
        bool operator==(const Stamp&) const = default;
    };

    MarkupSchemeCache() = default;
    MarkupSchemeCache(const MarkupSchemeCache&) = delete;
    MarkupSchemeCache& operator=(const MarkupSchemeCache&) = delete;

    // The one cache of the process.
    static MarkupSchemeCache& Process();

    // On a hit with the same stamp, the cached tables are added to tags and
    // the answer is true. An entry with another stamp is dropped.
    bool Lookup(const std::string& key, const Stamp& stamp, MarkupTags& tags);
    // Keeps a clone of tags under key, replacing any earlier entry.
    void Store(const std::string& key, const Stamp& stamp, const MarkupTags& tags);

    std::size_t Size() const;
    void Clear();

private:
    struct Entry {
        Stamp stamp;
        std::unique_ptr<MarkupTags> tags;
    };
    mutable std::mutex lock_;
    std::map<std::string, Entry> entries_;
};

}  // namespace pennaro
