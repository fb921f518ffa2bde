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

}  // namespace pennaro
