#pragma once
// One word of a translated sentence as the core reports it: where its
// Japanese lies in the output, where its English lies in the sentence, and
// the word's dictionary attributes. Offsets are bytes of the code page 932
// texts; the translator turns them into character offsets.
#include <cstdint>

namespace pennaro {

struct AlignmentRecord {
    // flags
    static constexpr std::uint16_t kChoiceStored = 1;
    static constexpr std::uint16_t kChoiceKept = 2;
    static constexpr std::uint16_t kEdgeMarked = 4;

    std::uint16_t targetStart = 0;
    std::uint16_t targetLength = 0;
    std::uint16_t sourceStart = 0;
    std::uint16_t sourceLength = 0;
    std::uint16_t dictionaryId = 0;
    std::uint16_t targetPOS = 0;
    std::uint16_t dictionaryWordLength = 0;
    std::uint16_t reserved1 = 0;
    std::uint32_t sourcePOS = 0;
    std::uint16_t flags = 0;
    std::uint16_t reserved2 = 0;

    friend bool operator==(const AlignmentRecord&, const AlignmentRecord&) = default;
};
static_assert(sizeof(AlignmentRecord) == 24);

// The description of one target word that a client hands back when it asks
// for alternate translations or for a chosen word's inflection: the record it
// got with the sentence. Analysis and inflection read the dictionary id, the
// target part of speech (low byte the Japanese part-of-speech code, bits 10 to
// 15 the form features), the dictionary word length (0xFFFF when unknown) and
// the source part of speech.
using AltWordInfo = AlignmentRecord;
inline constexpr std::uint16_t kUnknownDictionaryWordLength = 0xFFFF;

}  // namespace pennaro
