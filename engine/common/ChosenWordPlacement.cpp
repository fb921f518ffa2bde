#include "engine/common/ChosenWordPlacement.h"

#include <algorithm>

#include "platform/com/Bstr.h"

namespace pennaro {

std::size_t EntryOwningSource(const SentenceAlignment& alignment, std::uint32_t start) {
    const auto owner = std::find_if(alignment.entries.begin(), alignment.entries.end(), [&](const SharedWordEntry& e) {
        return std::any_of(e.sourceSpans.begin(), e.sourceSpans.end(), [&](const TextSpan& span) {
            return span.start <= start && start - span.start < span.length;
        });
    });
    if (owner == alignment.entries.end() || owner->targetSpans.empty()) throw HRESULT{E_INVALIDARG};
    return static_cast<std::size_t>(owner - alignment.entries.begin());
}

std::u16string FirstTargetText(const SentenceAlignment& alignment, std::size_t entry, std::u16string_view sentence) {
    const TextSpan span = alignment.entries.at(entry).targetSpans.at(0);
    if (span.start > sentence.size() || span.length > sentence.size() - span.start) throw HRESULT{E_INVALIDARG};
    return std::u16string(sentence.substr(span.start, span.length));
}

TextSpan ReplaceFirstTargetSpan(SentenceAlignment& alignment, std::size_t entry, std::u16string& sentence,
                                std::u16string_view text) {
    FirstTargetText(alignment, entry, sentence);  // the span lies inside the sentence
    SharedWordEntry& owner = alignment.entries[entry];
    const TextSpan old = owner.targetSpans.front();
    const auto newLength = static_cast<std::uint32_t>(text.size());
    const std::int64_t growth = std::int64_t{newLength} - old.length;
    sentence.replace(old.start, old.length, text);
    owner.targetSpans = {{old.start, newLength}};
    if (growth != 0) {
        for (std::size_t i = 0; i < alignment.entries.size(); ++i) {
            if (i == entry) continue;
            for (TextSpan& other : alignment.entries[i].targetSpans) {
                // A span that began inside the replaced text stays inside the new one.
                if (other.start > old.start)
                    other.start = static_cast<std::uint32_t>(
                        std::max<std::int64_t>(old.start, std::int64_t{other.start} + growth));
            }
        }
    }
    return owner.targetSpans.front();
}

void DropTargetSpansOverlapping(SentenceAlignment& alignment, std::size_t entry, TextSpan span) {
    for (std::size_t i = 0; i < alignment.entries.size(); ++i) {
        if (i == entry) continue;
        std::erase_if(alignment.entries[i].targetSpans, [&](const TextSpan& other) {
            return other.start < span.start + span.length && span.start < other.start + other.length;
        });
    }
}

HRESULT WriteChosenWordResult(const SentenceAlignment& alignment, std::u16string_view sentence,
                              const ChosenWordArrays& arrays, BSTR* translationSentence) {
    AlignmentVariants written;
    alignment.ToVariantArrays(written);
    BSTR text = SysAllocStringLen(sentence.data(), static_cast<UINT>(sentence.size()));
    if (text == nullptr) return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < kAlignmentArrayCount; ++i) {
        VariantClear(arrays[i]);
        written[i].Detach(arrays[i]);
    }
    SysFreeString(*translationSentence);
    *translationSentence = text;
    return S_OK;
}

}  // namespace pennaro
