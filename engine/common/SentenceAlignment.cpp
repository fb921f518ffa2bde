/*
 * Converts an alignment between its entries and the flat arrays, and shifts spans after text
 * edits. ToFlatArrays writes one pair per entry and one word per span, linked by entry index;
 * FromFlatArrays follows those indexes back. Setters go through OwnBlock, so writing an attribute
 * leaves copies of the entry unchanged, while spans are plain members of each entry.
 */
#include "engine/common/SentenceAlignment.h"

namespace pennaro {

SharedWordEntry::Attributes& SharedWordEntry::OwnBlock() {
    if (!block_) {
        block_ = std::make_shared<Attributes>();
    } else if (block_.use_count() > 1) {
        // Another entry still reads the old block, so the write goes to a copy; a sole owner
        // writes in place.
        block_ = std::make_shared<Attributes>(*block_);
    }
    return *block_;
}

FlatAlignment SentenceAlignment::ToFlatArrays() const {
    FlatAlignment flat;
    flat.sharedEntries.reserve(entries.size() < 50 ? 50 : entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SharedWordEntry& entry = entries[i];
        const auto which = static_cast<std::uint32_t>(i);
        // Without the test such an entry would give 99999 from GetDictId. Because 0 is stored
        // instead, reading the arrays back gives dictId 0, not kNoDictionaryId.
        flat.sharedEntries.push_back(entry.HasAttributes()
                                         ? SharedEntryPair{entry.GetDictId(), entry.GetDictWordLen()}
                                         : SharedEntryPair{0, 0});
        for (const TextSpan& span : entry.sourceSpans)
            flat.sourceWords.push_back({span.start, span.length, entry.GetSourcePOS(), which});
        for (const TextSpan& span : entry.targetSpans)
            flat.targetWords.push_back({span.start, span.length, entry.GetTargetPOS(), which});
    }
    return flat;
}

SentenceAlignment SentenceAlignment::FromFlatArrays(const FlatAlignment& flat) {
    SentenceAlignment alignment;
    alignment.entries.resize(flat.sharedEntries.size());
    for (std::size_t i = 0; i < flat.sharedEntries.size(); ++i) {
        SharedWordEntry& entry = alignment.entries[i];
        entry.SetDictId(flat.sharedEntries[i].dictId);
        entry.SetDictWordLen(flat.sharedEntries[i].dictWordLen);
    }
    const std::size_t count = alignment.entries.size();
    for (const AlignedWord& word : flat.sourceWords) {
        if (word.which >= count) continue;
        SharedWordEntry& entry = alignment.entries[word.which];
        entry.sourceSpans.push_back({word.start, word.length});
        // Each word overwrites the POS, so words with POS 5 and then 7 for one entry leave 7 for
        // both spans.
        entry.SetSourcePOS(word.pos);
    }
    for (const AlignedWord& word : flat.targetWords) {
        if (word.which >= count) continue;
        SharedWordEntry& entry = alignment.entries[word.which];
        entry.targetSpans.push_back({word.start, word.length});
        entry.SetTargetPOS(word.pos);
    }
    return alignment;
}

void TextOffsetAdjuster_DictSourceInfo::AdjustOffsets(std::uint32_t position,
                                                      std::int32_t lengthChange,
                                                      bool widenAtStart) {
    for (SharedWordEntry& entry : alignment_->entries) {
        auto& spans = sourceSide_ ? entry.sourceSpans : entry.targetSpans;
        for (TextSpan& span : spans) span.AdjustForInsert(position, lengthChange, widenAtStart);
    }
}

}  // namespace pennaro
