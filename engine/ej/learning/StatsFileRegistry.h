#pragma once
// The open learning stores of the process, one per learning file. A store is
// found by its file's canonical path (each existing element in its on-disk
// spelling, found without regard to letter case; then the folder resolved by
// realpath), so two spellings of one file share one store, while two files
// whose names differ only in case stay two. It lives
// from the first attach of its path to the release of its last user, which
// writes it back.
//
// Lock order: the registry lock, then a store's lock; a store is written
// back after it has left the registry.
#include <map>
#include <mutex>
#include <string>

#include "engine/ej/learning/StatsFile.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

class StatsFileRegistry {
public:
    // The one registry of the process (made on first use, never destroyed).
    static StatsFileRegistry& Instance();

    // The store of the path, with one more user; a store opened here reads
    // the file with the dictionary (may be null). Throws what opening
    // throws.
    StatsFile* FindOrOpen(const std::string& path, const Dictionary_EX& dictionary);
    // One user less; the last writes the store back (a failure is reported
    // through the core diagnostics) and destroys it.
    void Release(StatsFile* store);

    // The canonical form of a learning file path.
    static std::string CanonicalPath(const std::string& path);

private:
    struct Entry {
        StatsFile* store;
        int users;
    };
    std::mutex lock_;
    std::map<std::string, Entry> stores_;
};

}  // namespace pennaro
