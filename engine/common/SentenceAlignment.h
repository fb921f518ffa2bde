#pragma once
// Which words of a translated sentence came from which words of its source:
// one SharedWordEntry per translated word, with its spans in the source text
// and in the translation, the dictionary it came from and its parts of speech.
// Sinks of translated text receive it as ten arrays of 32-bit numbers (the
// flat form below, then one automation array per column).
//
// Attribute blocks are shared between copies of an entry and copied on the
// first write (copy-on-write); an entry and its copies are used by one thread
// at a time.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/common/TextOffsetAdjuster.h"
#include "platform/com/Variant.h"

namespace pennaro {

// The dictionary id of a word that came from no dictionary.
inline constexpr std::uint32_t kNoDictionaryId = 99999;

class SharedWordEntry {
public:
    std::vector<TextSpan> sourceSpans;
    std::vector<TextSpan> targetSpans;

    // An entry without attributes answers kNoDictionaryId and zeros.
    std::uint32_t GetDictId() const { return block_ ? block_->dictId : kNoDictionaryId; }
    std::uint32_t GetDictWordLen() const { return block_ ? block_->dictWordLen : 0; }
    std::uint32_t GetSourcePOS() const { return block_ ? block_->sourcePOS : 0; }
    std::uint32_t GetTargetPOS() const { return block_ ? block_->targetPOS : 0; }
    // A setter gives the entry a private block first: a zeroed one when it has
    // none (so dictId then reads 0, not kNoDictionaryId), a copy when the
    // block is shared with another entry.
    void SetDictId(std::uint32_t value) { OwnBlock().dictId = value; }
    void SetDictWordLen(std::uint32_t value) { OwnBlock().dictWordLen = value; }
    void SetSourcePOS(std::uint32_t value) { OwnBlock().sourcePOS = value; }
    void SetTargetPOS(std::uint32_t value) { OwnBlock().targetPOS = value; }

    bool HasAttributes() const { return block_ != nullptr; }
    // Whether the two entries share one attribute block.
    bool SharesAttributesWith(const SharedWordEntry& other) const {
        return block_ != nullptr && block_ == other.block_;
    }

private:
    struct Attributes {
        std::uint32_t dictId = 0;
        std::uint32_t dictWordLen = 0;
        std::uint32_t sourcePOS = 0;
        std::uint32_t targetPOS = 0;
    };
    Attributes& OwnBlock();

    std::shared_ptr<Attributes> block_;
};

// The flat form: one pair per entry, and one word per span whose `which` is
// the index of its entry.
struct SharedEntryPair {
    std::uint32_t dictId = 0;
    std::uint32_t dictWordLen = 0;
    friend bool operator==(const SharedEntryPair&, const SharedEntryPair&) = default;
};

struct AlignedWord {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t pos = 0;
    std::uint32_t which = 0;
    friend bool operator==(const AlignedWord&, const AlignedWord&) = default;
};

struct FlatAlignment {
    std::vector<SharedEntryPair> sharedEntries;
    std::vector<AlignedWord> sourceWords;
    std::vector<AlignedWord> targetWords;
    friend bool operator==(const FlatAlignment&, const FlatAlignment&) = default;
};

// The ten columns in the order of a sink's WriteSentence arguments: the two
// shared-entry columns (dictId, dictWordLen), then start, length, POS and
// which of the source words, then the same of the target words.
inline constexpr std::size_t kAlignmentArrayCount = 10;
using AlignmentVariants = std::array<Variant, kAlignmentArrayCount>;
using AlignmentVariantRefs = std::array<const VARIANT*, kAlignmentArrayCount>;

struct SentenceAlignment {
    std::vector<SharedWordEntry> entries;

    // Entries in order; each span of entry i gives a word (start, length, the
    // entry's POS of that side, i). An entry without attributes gives (0, 0)
    // as its pair.
    FlatAlignment ToFlatArrays() const;
    // Entry i collects, in array order, the words whose which is i; it gets a
    // new block of its own with the pair's dictId and dictWordLen and the POS
    // of its last word on each side (0 for a side without words). Words whose
    // which names no entry are dropped.
    static SentenceAlignment FromFlatArrays(const FlatAlignment& flat);

    // Ten new one-dimensional VT_UI4 arrays with lower bound 0 (possibly
    // empty), replacing what `out` held. Throws the HRESULT of a failing
    // array call.
    void ToVariantArrays(AlignmentVariants& out) const;
    // Reads ten arrays as ToVariantArrays makes them. Each must be a
    // VT_ARRAY | VT_UI4 value holding a one-dimensional VT_UI4 array with
    // lower bound 0, and the arrays of a group (shared entries, source words,
    // target words) must have the same element count; otherwise E_INVALIDARG
    // is thrown (as an HRESULT).
    static SentenceAlignment FromVariantArrays(const AlignmentVariantRefs& arrays);
    static SentenceAlignment FromVariantArrays(const AlignmentVariants& arrays);
};

// Moves the spans of one side (source or target) of every entry of an
// alignment as the text they point into is edited.
class TextOffsetAdjuster_DictSourceInfo : public TextOffsetAdjuster {
public:
    TextOffsetAdjuster_DictSourceInfo(SentenceAlignment& alignment, bool sourceSide)
        : alignment_(&alignment), sourceSide_(sourceSide) {}
    void AdjustOffsets(std::uint32_t position, std::int32_t lengthChange,
                       bool widenAtStart) override;

private:
    SentenceAlignment* alignment_;
    bool sourceSide_;
};

}  // namespace pennaro
