#pragma once
// The store of a translation memory: tm2_usr/name.tmd (the .tmd2 to .tmd4
// files beside it are kept as they are).
//
// A file of format version 1 is its 12-byte header alone: an empty memory
// (the system's transac.tmd and every memory made so far). Version 2 adds the
// pairs after the header, each as a 32-bit little-endian byte count and the
// source sentence, then a count and the target (code page 932). Reading
// accepts both; every change writes version 2, atomically (VendorFileChange.h).
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/memory/MemoryPair.h"

namespace pennaro::je {

inline constexpr unsigned kMemoryFileVersion = 2;

// 0 and the pairs in file order, or the code of the refused file
// (kFileUnreadable, kBadFileMagic, kNewerFileVersion, kMemoryDamaged).
int ReadMemory(const std::string& path, std::vector<MemoryPair>& pairs);

// Adds the pair, its texts as MemoryText keeps them (kept once: adding an
// equal pair changes nothing). 0, kInvalidArgument for a text MemoryText
// refuses, a code of the file, or kFileNotCreated with the old file kept.
int AddMemoryPair(const std::string& path, std::string_view source, std::string_view target);

// Adds the pairs (already as MemoryText keeps them) in one change; `added`
// counts those that were not there yet.
int AddMemoryPairs(const std::string& path, const std::vector<MemoryPair>& pairs, int& added);

// Deletes the pair; kMemoryPairNotInMemory when it is not there.
int DeleteMemoryPair(const std::string& path, std::string_view source, std::string_view target);

struct SimilarPair {
    MemoryPair pair;
    int similarity = 0;  // percent, 100 for the same sentence
};

// The pairs of one memory made ready for finding similar sentences: each
// source in the normalised form translation gives a sentence, so the
// half-width and full-width forms of a letter compare equal.
class MemorySearch {
public:
    explicit MemorySearch(std::vector<MemoryPair> pairs);
    const std::vector<MemoryPair>& Pairs() const { return pairs_; }
    // The pairs whose source is at least `minimum` percent like the sentence
    // (SentenceSimilarity), the most alike first, equal ones in file order.
    std::vector<SimilarPair> Find(std::string_view sentence, int minimum) const;

private:
    std::vector<MemoryPair> pairs_;
    std::vector<std::u16string> sources_;
};

}  // namespace pennaro::je
