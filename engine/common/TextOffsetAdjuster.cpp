#include "engine/common/TextOffsetAdjuster.h"

namespace pennaro {

void TextSpan::AdjustForInsert(std::uint32_t& start, std::uint32_t& length, std::uint32_t position,
                               std::int32_t lengthChange, bool widenAtStart) {
    const std::uint32_t change = static_cast<std::uint32_t>(lengthChange);
    if (start < position) {
        if (position < start + length) length += change;
    } else if (widenAtStart && start < position + change) {
        length += change;
    } else {
        start += change;
    }
}

std::u16string ConvertLfToCrLf(std::u16string_view text, TextOffsetAdjuster& adjuster) {
    std::u16string out;
    out.reserve(text.size() * 2);
    for (char16_t c : text) {
        if (c == u'\n') {
            adjuster.AdjustOffsets(static_cast<std::uint32_t>(out.size()), +1, true);
            out.push_back(u'\r');
        }
        out.push_back(c);
    }
    return out;
}

void ConvertLfToCrLfInPlace(std::u16string& text, TextOffsetAdjuster& adjuster) {
    text = ConvertLfToCrLf(text, adjuster);
}

std::u16string ConvertCrLfToLf(std::u16string_view text, TextOffsetAdjuster& adjuster) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c != u'\r') {
            out.push_back(c);
        } else if (i + 1 < text.size() && text[i + 1] == u'\n') {
            adjuster.AdjustOffsets(static_cast<std::uint32_t>(out.size() + 1), -1, false);
            out.push_back(u'\n');
            ++i;
        } else {
            out.push_back(u'\n');
        }
    }
    return out;
}

}  // namespace pennaro
