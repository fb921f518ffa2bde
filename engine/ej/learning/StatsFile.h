#pragma once
// The store of one learning file: its learned values in memory, shared by
// every learning interface attached to the file in this process.
//
// The file is read when the store opens and is not held open afterwards, so
// other processes may use it too. Flush() writes this store's changes (the
// keys it set, forgot or cleared since its last flush) under an exclusive
// lock on the side file "<file>.lock": it re-reads the file, applies the
// changes on top, rewrites the file atomically and takes the result as its
// values. Two processes learning different words both keep their values;
// for one key the later flush wins. Temporary files that a writer killed
// mid-rewrite left behind are removed by the next flush.
//
// A file that cannot be parsed when the store opens is never overwritten: the
// first flush renames it aside to "<file>.unreadable" (or
// "<file>.unreadable.N" when that exists) and reports the rename once
// through the core diagnostics. A file over the reader's size limit is
// neither read nor written: opening throws FileException (EFBIG). Keys XML
// cannot carry are left out of the file and counted; each flush that leaves
// some out reports it.
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "engine/ej/learning/LearningKey.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

class StatsFile {
public:
    // Reads the file at the path (which need not exist). The dictionary (may
    // be null) re-derives keys of older documents and is not kept.
    StatsFile(std::string path, const Dictionary_EX& dictionary);
    StatsFile(const StatsFile&) = delete;
    StatsFile& operator=(const StatsFile&) = delete;

    const std::string& GetPath() const { return path_; }

    bool GetLearned(const LearningKey& key, float* value);
    void SetLearned(const LearningKey& key, float value);
    void Forget(const LearningKey& key);
    void ClearAll();
    // Insert or replace (the reader's store).
    void StoreWeight(const LearningKey& key, float value) { SetLearned(key, value); }

    // Writes the changes now (and creates a missing file). Throws a
    // FileException when it cannot; the changes stay for the next flush.
    void Flush();

    // Whether another process holds the lock Flush takes (on the side file
    // "<path>.lock"), so that a flush now would wait for it.
    bool LockedElsewhere();

    // The number of values held.
    std::size_t Size();

private:
    void MoveUnreadableAside();

    const std::string path_;
    std::mutex lock_;
    LearnedValues values_;
    // Changes since the last flush: a value, or nothing for a forgotten key.
    std::map<LearningKey, std::optional<float>, LearningKeyOrder> changes_;
    bool cleared_ = false;
    bool fileExists_ = false;
    bool unreadable_ = false;
    bool olderVersion_ = false;
};

}  // namespace pennaro
