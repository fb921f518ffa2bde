/*
 * Compiles three text sources into one FeatureTable: the group types with their features, the
 * group types of each category, and the list of free features. The sources are split into numbered
 * lines by the same reader, and a broken rule throws FeatureTableError with the source's name and
 * the line. The design has to be read first, because the category source refers to group types by
 * the names defined there. Category names come from the caller, and a name's position in that list
 * is its code.
 */
#include "engine/ej/features/FeatureDesignCompiler.h"

#include <charconv>
#include <map>
#include <sstream>

namespace pennaro {
namespace {

struct Line {
    int number;
    std::vector<std::string> words;
};

// Splits a source into lines of blank-separated words; '#' at the start of a
// line and ';' anywhere begin comments.
std::vector<Line> ReadLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    size_t pos = 0;
    // A text without a final newline still yields its last line; one that ends in a newline gives
    // an extra empty line, which is dropped below.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Counted before blank and comment lines are skipped, so messages give the line's true
        // place in the source.
        ++number;
        pos = end + 1;
        if (auto semi = line.find(';'); semi != std::string_view::npos) line = line.substr(0, semi);
        size_t first = line.find_first_not_of(" \t\r");
        // Comes after the ';' cut, so a line holding nothing but such a comment counts as blank.
        if (first == std::string_view::npos || line[first] == '#') continue;
        Line l{number, {}};
        std::istringstream words{std::string(line)};
        for (std::string w; words >> w;) l.words.push_back(w);
        lines.push_back(std::move(l));
        if (end == text.size()) break;
    }
    return lines;
}

[[noreturn]] void Fail(std::string_view source, int line, const std::string& what) {
    throw FeatureTableError(std::string(source) + ":" + std::to_string(line) + ": " + what);
}

unsigned Number(std::string_view source, int line, const std::string& word, unsigned max) {
    unsigned value = 0;
    // The whole word must be decimal digits: from_chars takes no sign or leading blank for an
    // unsigned value, and "12x" fails because the end is not reached.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size() || value > max)
        Fail(source, line, "bad number \"" + word + "\"");
    return value;
}

// Works as a small state machine: a "type" or "atom" line opens a group type, and the feature
// lines after it belong to that type until the next such line. Features of all types share one
// vector, where each type's features lie side by side from firstFeature on.
void ReadDesign(std::string_view text, std::array<FeatureGroupType, kFeatureGroupTypeCount>& types,
                std::vector<FeatureRecord>& features) {
    constexpr std::string_view src = "feature design";
    int current = -1;
    int lastType = 0;
    for (const Line& l : ReadLines(text)) {
        const auto& w = l.words;
        if (w[0] == "type" || w[0] == "atom") {
            bool atom = w[0] == "atom";
            if (w.size() != (atom ? 3u : 4u)) Fail(src, l.number, "expected: " + w[0] + (atom ? " <number> <words>" : " <number> <name> <words>"));
            int type = int(Number(src, l.number, w[1], kFeatureGroupTypeCount - 1));
            // Starting from 0, this refuses type 0 and repeated types as well. Gaps are allowed; a
            // skipped type keeps 0 words, which the constraint code treats as undefined.
            if (type <= lastType) Fail(src, l.number, "group types must come in rising order");
            if (atom != (type == kAtomGroupType)) Fail(src, l.number, "type 15 is the atom type");
            lastType = type;
            current = type;
            types[type].words = uint16_t(Number(src, l.number, w[atom ? 2 : 3], kMaxGroupWords));
            types[type].firstFeature = uint16_t(features.size());
            if (!atom) types[type].name = w[2];
            continue;
        }
        if (current < 0 || current == kAtomGroupType) Fail(src, l.number, "feature outside a group type");
        if (w.size() < 6) Fail(src, l.number, "expected: <pos> <name> <bit> <width> <default> <values>");
        auto& t = types[current];
        // The written position must equal the number of features the type has so far, so a line
        // left out or moved is noticed at once.
        if (Number(src, l.number, w[0], 255) != t.featureCount)
            Fail(src, l.number, "features must be numbered 0, 1, 2, ... in order");
        if (features.size() >= UINT16_MAX) Fail(src, l.number, "too many features");
        FeatureRecord f;
        f.name = w[1];
        f.bit = uint16_t(Number(src, l.number, w[2], 127));
        f.width = uint16_t(Number(src, l.number, w[3], kMaxFeatureWidth));
        if (w[4].size() != 1) Fail(src, l.number, "the default is one character");
        // '_' stands for no default and is stored as 0.
        f.defaultCharacter = w[4][0] == '_' ? 0 : w[4][0];
        for (size_t i = 5; i < w.size(); ++i) {
            const std::string& v = w[i];
            // With width 2, "a=01" passes: four characters, '=' in second place and only binary
            // digits after it. It is stored as character 'a' with value 1.
            if (v.size() != 2u + f.width || v[1] != '=' ||
                v.find_first_not_of("01", 2) != std::string::npos)
                Fail(src, l.number, "value \"" + v + "\" is not <char>=<" + std::to_string(f.width) + " binary digits>");
            f.values.push_back({v[0], uint8_t(std::stoul(v.substr(2), nullptr, 2))});
        }
        features.push_back(std::move(f));
        ++t.featureCount;
    }
}

// Gives each of the first count categories its three group types. A rule for the exact name wins
// over prefix rules, and among those the longest matching prefix wins; a category with no rule
// keeps zeros. Rules that have no effect are errors, so a misspelt name or prefix does not pass
// unnoticed.
std::vector<CategoryGroupTypes> ReadCategoryTypes(
    std::string_view text, const std::array<FeatureGroupType, kFeatureGroupTypeCount>& types,
    const std::vector<std::string>& names) {
    constexpr std::string_view src = "category group types";
    std::vector<Line> lines = ReadLines(text);
    if (lines.empty() || lines[0].words.size() != 2 || lines[0].words[0] != "categories")
        Fail(src, lines.empty() ? 1 : lines[0].number, "expected: categories <count>");
    size_t count = Number(src, lines[0].number, lines[0].words[1], 0xFFFF);
    if (count > names.size()) Fail(src, lines[0].number, "more categories than the category list has");

    auto typeOf = [&](const Line& l, const std::string& word) -> uint8_t {
        if (word == "-") return kNoGroupType;
        // The atom type is given no name in the design, so the name search below could not find
        // it.
        if (word == "atom") return kAtomGroupType;
        for (unsigned t = 1; t < kFeatureGroupTypeCount; ++t)
            if (types[t].name == word) return uint8_t(t);
        Fail(src, l.number, "unknown group type \"" + word + "\"");
    };
    std::map<std::string, std::pair<CategoryGroupTypes, int>> exact, prefixes;
    for (size_t i = 1; i < lines.size(); ++i) {
        const Line& l = lines[i];
        if (l.words.size() < 2 || l.words.size() > 4)
            Fail(src, l.number, "expected: <name> or <prefix>* and one to three group types");
        CategoryGroupTypes groupTypes{};
        for (size_t g = 1; g < l.words.size(); ++g) groupTypes[g - 1] = typeOf(l, l.words[g]);
        std::string key = l.words[0];
        // A lone "*" is taken as a plain name, since an empty prefix is not allowed.
        bool prefix = key.size() > 1 && key.back() == '*';
        if (prefix) key.pop_back();
        // Separate maps let "ab" and "ab*" stand side by side; only a repeat of the same kind is
        // refused.
        auto& rules = prefix ? prefixes : exact;
        if (!rules.emplace(key, std::make_pair(groupTypes, l.number)).second)
            Fail(src, l.number, "\"" + l.words[0] + "\" is given twice");
    }
    std::vector<CategoryGroupTypes> result(count);
    std::map<std::string, bool> prefixUsed;
    // Checks exact names ahead of the assignment, because the loop over codes below would simply
    // pass over a name it never meets.
    for (const auto& [name, rule] : exact) {
        size_t code = 0;
        while (code < names.size() && names[code] != name) ++code;
        if (code >= names.size()) Fail(src, rule.second, "no category is named \"" + name + "\"");
        if (code >= count)
            Fail(src, rule.second, "category \"" + name + "\" (" + std::to_string(code) +
                                       ") lies in the range that has no group types");
    }
    for (size_t code = 0; code < count; ++code) {
        const std::string& name = names[code];
        if (auto e = exact.find(name); e != exact.end()) {
            result[code] = e->second.first;
            continue;
        }
        const std::pair<CategoryGroupTypes, int>* best = nullptr;
        size_t bestLength = 0;
        for (const auto& [prefix, rule] : prefixes) {
            // With "ab*" and "abc*", the name "abcd" takes its types from "abc*", in whatever
            // order the rules were written.
            if (name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                (!best || prefix.size() > bestLength)) {
                best = &rule;
                bestLength = prefix.size();
            }
        }
        if (best) {
            result[code] = best->first;
            prefixUsed[name.substr(0, bestLength)] = true;
        }
    }
    for (const auto& [prefix, rule] : prefixes)
        if (!prefixUsed.count(prefix))
            Fail(src, rule.second, "prefix \"" + prefix + "*\" gives no category its types");
    return result;
}

std::vector<std::string> ReadFreeFeatures(std::string_view text) {
    std::vector<std::string> names;
    for (const Line& l : ReadLines(text)) {
        // Two words on a line are refused, so a free feature's name cannot contain a blank.
        if (l.words.size() != 1) Fail("free features", l.number, "one name per line");
        names.push_back(l.words[0]);
    }
    return names;
}

}  // namespace

std::unique_ptr<FeatureTable> CompileFeatureDesign(const FeatureDesignSources& sources,
                                                   const std::vector<std::string>& categoryNames) {
    std::array<FeatureGroupType, kFeatureGroupTypeCount> types{};
    std::vector<FeatureRecord> features;
    ReadDesign(sources.design, types, features);
    auto categoryTypes = ReadCategoryTypes(sources.categoryTypes, types, categoryNames);
    // The features can be moved because types refers to them by index, not by address.
    return std::make_unique<FeatureTable>(types, std::move(features), std::move(categoryTypes),
                                          ReadFreeFeatures(sources.freeFeatures));
}

}  // namespace pennaro
