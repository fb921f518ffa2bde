#pragma once
// Values that the entry operations hand out and take.
#include <array>
#include <cstdint>

#include "engine/ej/data/SemanticSlots.h"

namespace pennaro {

// A fine part of speech or a paraphrase is named inside its entry body by a
// 32-bit id whose meaning only the body knows: the offset of the record in a
// compiled dictionary file, the index of the record in the in-memory entry's
// record table, 0 for the single record of a user-dictionary entry. Ids are
// never addresses, so they fit their 32 bits on every platform.
using FinePOSId = std::uint32_t;
using ParaphraseId = std::uint32_t;

// Three strings of up to 100 bytes, each in a zero-terminated 101-byte field:
// the inflection feature code, then the particle words of a phrasal entry
// ("_" standing for a space).
struct FeatureStrings {
    static constexpr int kFieldCount = 3;
    static constexpr int kFieldSize = 101;
    static constexpr int kMaxLength = kFieldSize - 1;

    char fields[kFieldCount][kFieldSize] = {};

    char* Field(int i) { return fields[i]; }
    const char* Field(int i) const { return fields[i]; }
};

// The count of one topic domain (numbered from 1).
struct DomainCount {
    std::int32_t domain = 0;
    std::int16_t count = 0;

    friend bool operator==(const DomainCount&, const DomainCount&) = default;
};

// A set of topic domains: bit d-1 for domain d.
struct DomainSet {
    std::uint32_t words[3] = {};

    // Domain numbers run from 1 to 96.
    void Add(int domain) { words[(domain - 1) / 32] |= 1u << ((domain - 1) % 32); }
    bool Has(int domain) const { return (words[(domain - 1) / 32] >> ((domain - 1) % 32)) & 1u; }
    bool IsEmpty() const { return (words[0] | words[1] | words[2]) == 0; }
    friend bool operator==(const DomainSet&, const DomainSet&) = default;
};


// Semantic slots (SemanticSlot, SemanticSlots) are the engine's own records.

// Copies the flag bits, the atoms up to and including the first 0 (ten at
// most) and the names up to the first empty one (two at most, each cut to
// eleven bytes and terminated). What the source leaves out is cleared.
void CopySemanticSlot(SemanticSlot& destination, const SemanticSlot& source);

// Copies a string into a feature-string field: at most 100 bytes, terminated.
void CopyFeatureString(char (&field)[FeatureStrings::kFieldSize], const char* text);

}  // namespace pennaro
