#include "engine/ej/japanese/CopulaEndings.h"

#include "engine/ej/japanese/JapaneseTableRows.h"

namespace pennaro {

namespace {

// Every ending of the table is at least two bytes long, and the code page 932
// suffix test compares such endings with the last bytes as they stand. The
// whole text is compared, so a zero byte inside it cannot make the test and
// the replacement disagree about where the text ends.
bool EndsWithEnding(const std::string& text, std::string_view ending) {
    return text.ends_with(ending);
}

void ReplaceEnd(std::string& text, std::size_t oldLength, std::string_view replacement) {
    text.replace(text.size() - oldLength, oldLength, replacement);
}

}  // namespace

bool NormaliseCopulaEnding(std::string& romaji, std::int32_t code,
                           RememberedCopulaRow& remembered) {
    if (code != kCopulaClassCode) return false;
    remembered.reset();
    for (std::size_t i = 0; i < CopulaEndingTable.size(); ++i) {
        const auto& row = CopulaEndingTable[i];
        if (EndsWithEnding(romaji, row.surface)) {
            ReplaceEnd(romaji, row.surface.size(), row.normalised);
            remembered = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool DenormaliseCopulaEnding(std::string& romaji, std::int32_t code,
                             const RememberedCopulaRow& remembered) {
    if (code != kCopulaClassCode) return false;
    const CopulaEndingRow* use = nullptr;
    if (remembered && *remembered >= 0 &&
        static_cast<std::size_t>(*remembered) < CopulaEndingTable.size()) {
        const auto& row = CopulaEndingTable[static_cast<std::size_t>(*remembered)];
        bool expanded =
            romaji.find("dear") != std::string::npos || romaji.find("deaQ") != std::string::npos;
        if (expanded && EndsWithEnding(romaji, row.normalised)) use = &row;
    }
    if (!use) {
        for (const auto& row : CopulaEndingTable) {
            if (EndsWithEnding(romaji, row.normalised)) {
                use = &row;
                break;
            }
        }
    }
    if (!use) return false;
    ReplaceEnd(romaji, use->normalised.size(), use->surface);
    return true;
}

}  // namespace pennaro
