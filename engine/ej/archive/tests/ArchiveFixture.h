#pragma once
// Writes translation-memory archives byte by byte, for test fixtures, fuzz
// seeds and benchmarks. It shares no code with the archive library: it lays
// out the header, the nodes, the records and both tries itself, so a fault
// in the library cannot hide in its own fixtures.
#include <cstdint>
#include <string>
#include <vector>

namespace pennaro::testing {

struct FixtureSentence {
    // Already a key apart from case: single spaces, no outer spaces.
    std::string source;
    std::string translations[3];
};

struct ArchiveFixture {
    std::string bytes;
    // Per sentence, in the order given.
    std::vector<uint32_t> records;
    std::vector<uint32_t> forwardNodes;
    std::vector<uint32_t> backwardNodes;
    uint32_t forwardRoot = 0;
    uint32_t backwardRoot = 0;
};

// Field offsets the tests patch.
inline constexpr uint32_t kFixtureHeaderSize = 48;
inline constexpr uint32_t kFixtureNodeSize = 20;
inline constexpr uint32_t kFixtureNodeLeft = 8;
inline constexpr uint32_t kFixtureNodeRight = 12;
inline constexpr uint32_t kFixtureNodeParent = 4;
inline constexpr uint32_t kFixtureNodeBit = 16;

// An archive holding `sentences` (their upper-cased sources must differ),
// with `freeNodes` free nodes after the used ones.
ArchiveFixture BuildArchiveFixture(const std::vector<FixtureSentence>& sentences,
                                   uint32_t freeNodes = 0);

// Sentences "SENTENCE NUMBER <i>" (varied lengths and words) with one
// translation each, for larger fixtures.
std::vector<FixtureSentence> NumberedSentences(size_t count);

void PutU16At(std::string& bytes, uint32_t offset, uint16_t value);
void PutU32At(std::string& bytes, uint32_t offset, uint32_t value);
uint32_t U32At(const std::string& bytes, uint32_t offset);

}  // namespace pennaro::testing
