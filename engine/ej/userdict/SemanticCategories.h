#pragma once
// The semantic labels of user entries ("human", "place", "vehicle"...): a
// fixed table of 27 names, each standing for one semantic code, the parser of
// a slot's label text into the engine's slot record, and the names of the
// labels that hold for a list of codes (a code's own label and those of its
// ancestors in the semantic hierarchy). All tables are fixed at build time.
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/data/SemanticSlots.h"

namespace pennaro {

namespace UserSemantics {
// A slot text names a label that does not exist (labels are case-sensitive),
// or "automatic" is not the slot's only word.
class InvalidSemanticLabel : public std::runtime_error {
public:
    explicit InvalidSemanticLabel(std::string label)
        : std::runtime_error("invalid semantic label: " + label), label_(std::move(label)) {}
    const std::string& Label() const { return label_; }

private:
    std::string label_;
};
}  // namespace UserSemantics

// Leaves the choice of semantics to the engine.
inline constexpr std::string_view kAutomaticSemanticsKeyword = "automatic";

// At most this many codes are stored in a slot record.
inline constexpr int kSemanticSlotMaxCodes = 8;

// Slot modes, in the low three bits of the record's first byte.
inline constexpr std::uint16_t kSemanticModeMask = 0x07;
inline constexpr std::uint16_t kSemanticModeAutomatic = 0;
inline constexpr std::uint16_t kSemanticModeFlagSet = 3;
inline constexpr std::uint16_t kSemanticModeFlagClear = 4;

// The root of the hierarchy; its names are those of the top labels.
inline constexpr std::uint16_t kSemanticRootCode = 44;

int SemanticCategoryCount();
// The name at a position 0..26 in name order; empty outside.
std::u16string SemanticCategoryNameAt(int position);

// The codes of a label; throws UserSemantics::InvalidSemanticLabel.
std::vector<std::uint16_t> LookupSemanticLabel(std::string_view label);

// Parses a slot text (code page 932; words separated by ASCII white space)
// into the record. "automatic" alone sets mode 0 and clears the first code
// and first text. Otherwise the codes of the labels, sorted and each once,
// at most the eight smallest, end with a 0; `tooMany` says whether there
// were more; the mode becomes 3 (flag) or 4 (no flag), the upper bits of the
// first byte kept; the first text is cleared, the second kept. Throws
// UserSemantics::InvalidSemanticLabel with the offending word and leaves the
// record unchanged.
SemanticSlot& ParseSemanticSlot(std::string_view text, bool flag, SemanticSlot& record,
                                bool* tooMany = nullptr);

// The labels that hold for the codes: a label holds for a code that is its
// own or below it; the root code gives the top labels. Ordered, each once.
std::set<std::u16string> SemanticCategoryNames(const std::vector<std::uint16_t>& codes);

}  // namespace pennaro
