#pragma once
// Writes small compiled dictionaries byte by byte for the reader's tests, and
// gives the offsets of what it wrote so that tests can damage exact places.
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/ej/compiled/CompiledFormat.h"
#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro {

// Test names and ctest lines show the format version, not its bytes.
inline void PrintTo(CompiledFormatVersion version, std::ostream* os) {
    *os << (version == CompiledFormatVersion::k40 ? "4.0" : "5.0");
}

}  // namespace pennaro

namespace pennaro::testing {

struct FixtureParaphrase {
    std::uint32_t serial = 0;
    std::string target;
    int targetPOS = 0;
    std::int16_t weight = 0;
    int code = 0;
    bool mark = false;
    std::optional<std::string> slots;  // the raw 138-byte block
    std::optional<std::string> note;
    std::optional<std::array<std::uint32_t, 3>> domains;
};

struct FixtureFinePOS {
    int pos = 0;
    int variant = 0;
    bool markA0 = false, markA1 = false, markB0 = false, markB1 = false;
    bool cannotBegin = false, cannotEnd = false, cannotBeginAndEnd = false;
    std::int16_t weight = 0;
    // Raw bytes of the block; by default the short form with empty texts.
    std::string featureBlock = std::string(50, '\0') + "____" + std::string(21, '\0');
    std::optional<std::vector<std::pair<std::uint32_t, std::uint16_t>>> domainCounts;
    std::vector<FixtureParaphrase> paraphrases;
    // (entry, fine part of speech) of the group leader when this is a member.
    std::optional<std::pair<int, int>> leader;
};

struct FixtureEntry {
    std::string headword;
    std::vector<FixtureFinePOS> finePOSes;
};

using FixtureIdiomGroups = std::array<std::vector<std::pair<std::string, std::uint32_t>>, 8>;

struct FixtureDictionary {
    CompiledFormatVersion version = CompiledFormatVersion::k50;
    std::uint16_t id = 1;
    std::array<std::uint32_t, 3> domains{};
    std::vector<FixtureEntry> entries;
    // Key texts and the entries they lead to, written in the order given.
    std::vector<std::pair<std::string, int>> keys;
    std::vector<std::string> grammaticalForms;
    std::optional<FixtureIdiomGroups> idioms;
};

struct FixtureOffsets {
    std::vector<std::uint32_t> entries;
    std::vector<std::vector<std::uint32_t>> finePOSes;
    std::vector<std::vector<std::vector<std::uint32_t>>> paraphrases;
    std::uint32_t entryList = 0, keyTexts = 0, keyEntries = 0, grammaticalForms = 0, idiomTable = 0;
};

std::string WriteFixtureDictionary(const FixtureDictionary& dictionary,
                                   FixtureOffsets* offsets = nullptr);

// Feature-string blocks in their three forms.
std::string ShortFeatureBlock(const std::string& a, const std::string& b, const std::string& c);
std::string LongFeatureBlock(const std::string& a, const std::string& b, const std::string& c);
std::string FfFeatureBlock(const std::string& a, const std::string& b, const std::string& c);

// A semantic-slot block of three slots: flags, atoms and names of each.
struct FixtureSlot {
    std::uint8_t flags = 0;
    std::vector<std::uint16_t> atoms;
    std::vector<std::string> names;
};
std::string SlotBlock(const std::array<FixtureSlot, 3>& slots);

std::uint32_t Get32(const std::string& bytes, std::size_t offset);
void Put32(std::string& bytes, std::size_t offset, std::uint32_t value);

// Writes the bytes to a file in the test's folder and opens it for reading;
// the caller owns the descriptor.
int OpenFixtureBytes(const std::string& bytes);

// Writes the fixture and reads it as the engine does.
Dictionary_EX OpenFixtureDictionary(const FixtureDictionary& dictionary);

}  // namespace pennaro::testing
