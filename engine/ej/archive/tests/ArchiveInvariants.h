#pragma once
// An archive checker for tests, written from the file format alone (it
// shares no code with the library): it reads an archive's bytes and checks
// every rule a sound archive keeps, and gives the sentences it holds.
#include <map>
#include <string>

namespace pennaro::testing {

struct StoredSentence {
    std::string source;
    std::string translations[3];
    bool operator==(const StoredSentence&) const = default;
};

// Keyed by the upper-cased source (double-byte characters unchanged).
using ArchiveContents = std::map<std::string, StoredSentence>;

std::string UpperCaseKey(const std::string& source);

// Empty when `bytes` is a sound archive with its update flag clear: header
// fields consistent with the file; in each trie one node per key, downward
// paths with rising bit indices, parent fields that name the node above,
// unsplit leaves well formed, every key reached by its own search; both
// tries over the same records, each naming its nodes; the record count
// equal to the forward trie's keys; the record area a chain of blocks to the
// end of the file; the free-record list holding exactly the free blocks,
// ordered by size; the free-node list holding exactly the nodes no trie
// uses. Otherwise the first fault found. Fills `contents` when given.
std::string CheckArchiveInvariants(const std::string& bytes, ArchiveContents* contents = nullptr);

}  // namespace pennaro::testing
