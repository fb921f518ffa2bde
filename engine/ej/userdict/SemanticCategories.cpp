/*
 * Turns label text into semantic codes, and codes back into label names, using the fixed tables of
 * SemanticTables.h. Parsing splits the text into words, looks each one up by exact name and
 * touches the slot record only after the last word is accepted. In the other direction each code
 * is matched, together with its ancestors, against the label rows. No state is kept between calls.
 */
#include "engine/ej/userdict/SemanticCategories.h"

#include <algorithm>
#include <cstring>

#include "engine/ej/strings/NarrowStringHelpers.h"
#include "engine/ej/userdict/SemanticTables.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

const SemanticLabelRow* FindLabel(std::string_view name) {
    // Exact, case-sensitive match; the result points into the fixed table, so nobody frees it.
    for (const SemanticLabelRow& row : SemanticLabelRows())
        if (name == row.name) return &row;
    return nullptr;
}

std::span<const std::uint16_t> AncestorsOf(std::uint16_t code) {
    const auto rows = SemanticAncestorRows();
    // The binary search relies on the rows ascending by code. A code without a row yields an empty
    // span.
    auto it = std::lower_bound(rows.begin(), rows.end(), code,
                               [](const SemanticAncestorRow& row, std::uint16_t c) {
                                   return row.code < c;
                               });
    if (it == rows.end() || it->code != code) return {};
    return SemanticAncestorList().subspan(it->first, it->count);
}

}  // namespace

int SemanticCategoryCount() { return static_cast<int>(SemanticLabelRows().size()); }

std::u16string SemanticCategoryNameAt(int position) {
    if (position < 0 || position >= SemanticCategoryCount()) return {};
    return ConvertNarrowToWideAnsi(SemanticLabelRows()[position].name);
}

std::vector<std::uint16_t> LookupSemanticLabel(std::string_view label) {
    const SemanticLabelRow* row = FindLabel(label);
    if (!row) throw UserSemantics::InvalidSemanticLabel(std::string(label));
    return {row->code};
}

SemanticSlot& ParseSemanticSlot(std::string_view text, bool flag, SemanticSlot& record,
                                bool* tooMany) {
    const std::string copy(text.substr(0, text.find('\0')));
    const char* cursor = copy.c_str();
    std::set<std::uint16_t> codes;
    for (std::string word = NextSpaceDelimitedToken(cursor); !word.empty();
         word = NextSpaceDelimitedToken(cursor)) {
        if (word == kAutomaticSemanticsKeyword) {
            // The keyword must stand alone: "human automatic" throws with "automatic", "automatic
            // human" with "human".
            if (!codes.empty()) throw UserSemantics::InvalidSemanticLabel(word);
            const std::string after = NextSpaceDelimitedToken(cursor);
            if (!after.empty()) throw UserSemantics::InvalidSemanticLabel(after);
            record.flags = static_cast<std::uint16_t>(record.flags & ~kSemanticModeMask);
            record.atoms[0] = 0;
            record.names[0][0] = '\0';
            if (tooMany) *tooMany = false;
            return record;
        }
        for (std::uint16_t code : LookupSemanticLabel(word)) codes.insert(code);
    }
    // The throws all come before this point, so a bad word leaves the record as it was. Text
    // without words also arrives here and gets zero codes with mode 3 or 4, not mode 0.
    std::fill(std::begin(record.atoms), std::end(record.atoms), 0);
    int stored = 0;
    for (std::uint16_t code : codes) {
        // The set is ascending, so of ten distinct codes the eight smallest are stored and tooMany
        // becomes true.
        if (stored == kSemanticSlotMaxCodes) break;
        record.atoms[stored++] = static_cast<std::int16_t>(code);
    }
    if (tooMany) *tooMany = codes.size() > static_cast<std::size_t>(kSemanticSlotMaxCodes);
    const std::uint16_t mode = flag ? kSemanticModeFlagSet : kSemanticModeFlagClear;
    record.flags = static_cast<std::uint16_t>((record.flags & ~kSemanticModeMask) | mode);
    std::memset(record.names[0], 0, sizeof record.names[0]);
    return record;
}

std::set<std::u16string> SemanticCategoryNames(const std::vector<std::uint16_t>& codes) {
    std::set<std::u16string> names;
    for (std::uint16_t code : codes) {
        if (code == kSemanticRootCode)
            for (const char* top : {"animate", "inanimate", "plant", "abstract"})
                names.insert(ConvertNarrowToWideAnsi(top));
        const auto above = AncestorsOf(code);
        for (const SemanticLabelRow& row : SemanticLabelRows()) {
            // The own-code test finds the label even of a code that has no ancestor row.
            if (row.code == code || std::binary_search(above.begin(), above.end(), row.code))
                names.insert(ConvertNarrowToWideAnsi(row.name));
        }
    }
    return names;
}

}  // namespace pennaro
