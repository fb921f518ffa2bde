/*
 * Translates between the codes of a lexicon and their written form. Three indexes, one for each
 * name list, map a name to its first position and are shared by the reading and writing functions.
 * Reading takes a name or "#" with a number; writing uses a name only if the index leads back to
 * the same code, so what is written reads back unchanged.
 */
#include "engine/ej/lexsource/LexiconNames.h"

#include <charconv>
#include <unordered_map>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"

namespace pennaro {
namespace {

// Name to first position of a list, built once.
using NameIndex = std::unordered_map<std::string_view, std::int64_t>;

// The keys are views of the listed names, not copies, so those strings must live as long as the
// index. Positions without a name are skipped.
template <class NameAt>
NameIndex BuildIndex(int count, NameAt nameAt) {
    NameIndex index;
    for (int i = 0; i < count; ++i)
        if (const char* name = nameAt(i)) index.emplace(name, i);  // keeps the first
    return index;
}

// Built on the first call and kept for the rest of the run.
const NameIndex& Categories() {
    static const NameIndex index = BuildIndex(kCategoryNameCount, GetCategoryName);
    return index;
}

const NameIndex& JapanesePOSes() {
    static const NameIndex index = BuildIndex(kJapaneseCategoryNameCount, GetJapaneseCategoryName);
    return index;
}

const NameIndex& Atoms() {
    static const NameIndex index = BuildIndex(kSemanticAtomCount, SemanticAtomName);
    return index;
}

std::optional<std::int64_t> FromText(std::string_view text, const NameIndex& index) {
    // A number is not checked against the list, so "#9999" is accepted whatever the list's length.
    // A lone "#" gives none.
    if (!text.empty() && text[0] == '#') return ParseLexiconNumber(text.substr(1));
    auto found = index.find(text);
    if (found == index.end()) return std::nullopt;
    return found->second;
}

// If positions 3 and 7 share a name, 3 is written by name and 7 as "#7", since the name would read
// back as 3.
std::string ToText(std::int64_t code, const char* name, const NameIndex& index) {
    if (name) {
        auto found = index.find(name);
        if (found != index.end() && found->second == code) return name;
    }
    return "#" + std::to_string(code);
}

// The range is checked on the wide value, before the cast to int could cut it down to a
// valid-looking position.
const char* NameOr(const char* (*nameAt)(int), std::int64_t code, int count) {
    return code >= 0 && code < count ? nameAt(static_cast<int>(code)) : nullptr;
}

}  // namespace

std::optional<std::int64_t> ParseLexiconNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    // Refuses empty text, a number too large for 64 bits, and anything left after the digits, such
    // as "12a".
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<std::int64_t> CategoryFromText(std::string_view text) {
    return FromText(text, Categories());
}

std::string CategoryText(std::int64_t code) {
    return ToText(code, NameOr(GetCategoryName, code, kCategoryNameCount), Categories());
}

std::optional<std::int64_t> JapanesePOSFromText(std::string_view text) {
    return FromText(text, JapanesePOSes());
}

std::string JapanesePOSText(std::int64_t index) {
    return ToText(index, NameOr(GetJapaneseCategoryName, index, kJapaneseCategoryNameCount),
                  JapanesePOSes());
}

// The sign is taken off before the lookup, so it works with names and numbers alike: "-#5" gives
// -5.
std::optional<std::int64_t> AtomFromText(std::string_view text) {
    const bool excluded = !text.empty() && text[0] == '-';
    if (excluded) text.remove_prefix(1);
    auto code = FromText(text, Atoms());
    // Zero is refused however it is spelled, as it has no distinct excluded form.
    if (!code || *code == 0) return std::nullopt;
    return excluded ? -*code : *code;
}

std::string AtomText(std::int64_t code) {
    if (code < 0) return "-" + AtomText(-code);
    return ToText(code, NameOr(SemanticAtomName, code, kSemanticAtomCount), Atoms());
}

}  // namespace pennaro
