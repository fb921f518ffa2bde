#include "engine/common/KanaToRomaji.h"

#include <algorithm>
#include <span>

#include "engine/common/KanaRomajiRows.h"
#include "platform/text/ShiftJis.h"

namespace pennaro {

namespace {

// Length (1 or 2) of the code page 932 character that starts at pos.
std::size_t CharacterLengthAt(std::string_view text, std::size_t pos) {
    return IsDBCSLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() &&
                   text[pos + 1] != '\0'
               ? 2
               : 1;
}

const KanaRomajiRow* FindKana(std::span<const KanaRomajiRow> table, std::string_view kana) {
    for (const auto& row : table)
        if (row.kana == kana) return &row;
    return nullptr;
}

RomajiConversion Convert(std::string_view text, bool useDigraphs) {
    RomajiConversion out;
    out.romaji.reserve(text.size());
    out.offsets.assign(text.size() + 1, 0);
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t len = CharacterLengthAt(text, pos);
        std::string_view emitted = text.substr(pos, len);
        std::size_t consumed = len;
        const KanaRomajiRow* row = nullptr;
        if (useDigraphs && pos + len < text.size()) {
            std::size_t nextLen = CharacterLengthAt(text, pos + len);
            row = FindKana(KanaDigraphRomajiTable, text.substr(pos, len + nextLen));
            if (row) consumed = len + nextLen;
        }
        if (!row && len == 2) {
            auto lead = static_cast<unsigned char>(text[pos]);
            if (lead == 0x82)
                row = FindKana(HiraganaRomajiTable, emitted);
            else if (lead == 0x81 || lead == 0x83)
                row = FindKana(KatakanaRomajiTable, emitted);
        }
        if (row) emitted = row->romaji;
        std::size_t p = out.romaji.size();
        out.romaji += emitted;
        if (out.offsets.size() <= out.romaji.size()) out.offsets.resize(out.romaji.size() + 1, 0);
        if (!emitted.empty()) out.offsets[p] = static_cast<std::uint32_t>(pos);
        pos += consumed;
    }
    return out;
}

}  // namespace

RomajiConversion KanaToRomaji(std::string_view text) {
    return Convert(text, false);
}

RomajiConversion KanaToRomajiWithDigraphs(std::string_view text) {
    return Convert(text, true);
}

std::string KanaToRomajiString(std::string_view text, std::vector<std::uint32_t>* offsets) {
    RomajiConversion c = Convert(text, false);
    if (offsets)
        offsets->insert(offsets->end(), c.offsets.begin(), c.offsets.begin() + c.romaji.size());
    return std::move(c.romaji);
}

std::uint32_t SourceOffsetOf(const std::vector<std::uint32_t>& offsets, std::size_t pos) {
    pos = std::min(pos, offsets.empty() ? 0 : offsets.size() - 1);
    while (pos > 0 && offsets[pos] == 0) --pos;
    return offsets.empty() ? 0 : offsets[pos];
}

}  // namespace pennaro
