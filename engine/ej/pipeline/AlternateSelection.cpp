#include "engine/ej/pipeline/AlternateSelection.h"

#include <algorithm>

#include "engine/common/StandardTokenTypes.h"
#include "engine/ej/entry/KeptRuns.h"
#include "platform/text/TextConversions.h"

namespace pennaro {

bool SelectionMarkers::Handle(unsigned tokenType, std::size_t offset) {
    if (tokenType == TokenType::StartSelectionRegion) {
        open_.push_back(offset);
        return true;
    }
    if (tokenType != TokenType::EndSelectionRegion) return false;
    // An end with no open start selects nothing.
    if (!open_.empty()) {
        spans_.push_back({open_.back(), offset});
        open_.pop_back();
    }
    return true;
}

void SelectionMarkers::CloseAt(std::size_t sentenceEnd) {
    while (!open_.empty()) {
        spans_.push_back({open_.back(), sentenceEnd});
        open_.pop_back();
    }
}

std::size_t Cp932ByteLength(std::u16string_view text) {
    std::size_t bytes = 0;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t nul = std::min(text.find(u'\0', at), text.size());
        bytes += ConvertWideToCp932String(std::u16string(text.substr(at, nul - at)).c_str()).size();
        if (nul < text.size()) ++bytes;
        at = nul + 1;
    }
    return bytes;
}

RestrictBounds RestrictBoundsOf(const std::vector<SelectionSpan>& spans, const std::u16string& sentence,
                                const KeptLine* kept) {
    if (spans.empty()) return {};
    const std::u16string& coreText = kept ? kept->text : sentence;
    auto bytes = [&](std::size_t offset) {
        offset = std::min(offset, sentence.size());
        if (kept) offset = KeptOffsetOf(*kept, offset);
        offset = std::min(offset, coreText.size());
        const std::size_t bytes = Cp932ByteLength(std::u16string_view(coreText).substr(0, offset));
        return static_cast<std::uint16_t>(std::min<std::size_t>(bytes, RestrictBounds::kWholeEnd - 1));
    };
    const SelectionSpan& first = spans.front();
    RestrictBounds bounds;
    bounds.start = bytes(std::min(first.start, first.end));
    bounds.end = bytes(std::max(first.start, first.end));
    return bounds;
}

}  // namespace pennaro
