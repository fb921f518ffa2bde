/*
 * Turns feature strings into vectors and back by walking a group type's feature records in order,
 * so place i of a string belongs to record i. Building goes through ConvertGroup, which writes
 * only characters that are values of their feature; other characters leave zero bits. Going back,
 * such a place reads as the value with pattern 0 if the feature has one, otherwise as an
 * underscore. Atom groups skip the records and use the table's shared atom names.
 */
#include "engine/ej/features/FeatureStrings.h"

#include "engine/ej/features/CoreDiagnostics.h"

namespace pennaro {
namespace {

// The 1-based place at which any character is accepted without a report.
constexpr unsigned kUnreportedPlace = 14;

bool IsAtomString(std::string_view s) { return !s.empty() && s[0] >= 'a' && s[0] <= 'z'; }

void ReportIllegal(std::string_view string, unsigned place, char c, const std::string& typeName) {
    // The %s below needs a terminated string, which a view does not promise.
    std::string s(string);
    RecordCoreDiagnostic(
        FormatBounded(kCoreDiagnosticArea - 1, "string %s, char %d has illegal value %c for set %s",
                      s.c_str(), int(place), c, typeName.c_str()),
        FormatBounded(kCoreDiagnosticArea - 1, "%s, %d, %c, %s", s.c_str(), int(place), c,
                      typeName.c_str()));
}

void ConvertGroup(const FeatureTable& table, unsigned type, std::string_view string,
                  std::span<uint16_t> words) {
    std::string_view s = string == "#" ? std::string_view() : string;
    const FeatureGroupType& t = table.GroupType(type);
    for (unsigned i = 0; i < t.featureCount; ++i) {
        const FeatureRecord& f = table.FeatureOf(type, i);
        char c = i < s.size() ? s[i] : '?';
        // Without a default this yields '_', which the table never admits as a value, so the bits
        // stay 0 and nothing is reported.
        if (c == '?') c = f.DefaultOrUnderscore();
        if (const FeatureValue* v = f.ValueOf(c)) {
            WriteGroupBits(words, f.bit, f.width, v->pattern);
        } else if (c != '_' && i + 1 != kUnreportedPlace) {
            ReportIllegal(string, i + 1, c, t.name);
        }
    }
}

}  // namespace

std::string FeatureGroupToString(const FeatureTable& table, const uint16_t* vector, unsigned group) {
    FeatureGroupView g = GroupOf(table, vector, group);
    if (g.words.empty()) return {};
    if (g.type == kAtomGroupType) return table.Atoms().NameOf(g.words[0]);
    const FeatureGroupType& t = table.GroupType(g.type);
    std::string out;
    out.reserve(t.featureCount);
    for (unsigned i = 0; i < t.featureCount; ++i) {
        const FeatureRecord& f = table.FeatureOf(g.type, i);
        out.push_back(f.CharacterOf(uint8_t(ReadGroupBits(g.words, f.bit, f.width))));
    }
    return out;
}

FeatureBits StringsToFeatures(const FeatureTable& table, unsigned category,
                              const std::array<std::string_view, 3>& strings) {
    CategoryGroupTypes categoryTypes = table.GroupTypesOf(category);
    std::array<uint8_t, 3> types{};
    // Word 0 is held for the header, which can be filled in only once the loop has settled the
    // types.
    FeatureBits vector(1, 0);
    for (unsigned g = 0; g < 3; ++g) {
        std::string_view s = strings[g];
        if (s.empty()) break;  // this group and the later ones are absent
        if (IsAtomString(s)) {
            types[g] = kAtomGroupType;
            // A new word gets its id here, so building a vector can extend the shared atom names.
            vector.push_back(table.Atoms().IdOf(s));
            continue;
        }
        // If this is the atom type, a string that is no atom leaves its one word 0, the id of the
        // bad-value name.
        types[g] = categoryTypes[g];
        size_t start = vector.size();
        vector.resize(start + table.GroupType(types[g]).words, 0);
        ConvertGroup(table, types[g], s, std::span<uint16_t>(vector).subspan(start));
    }
    vector[0] = MakeFeatureHeader(types);
    return vector;
}

std::string CompleteFeatureString(const FeatureTable& table, unsigned category, unsigned group,
                                  std::string_view string) {
    if (string.find('?') == std::string_view::npos) return std::string(string);
    unsigned type = group < 3 ? table.GroupTypesOf(category)[group] : 0;
    const FeatureGroupType& t = table.GroupType(type);
    // Once there is a '?', the result has exactly the type's length: with three features and C as
    // the second one's default, "A?BDE" becomes "ACB".
    std::string out(t.featureCount, '_');
    for (unsigned i = 0; i < t.featureCount; ++i) {
        char c = i < string.size() ? string[i] : '?';
        out[i] = c == '?' ? table.FeatureOf(type, i).DefaultOrUnderscore() : c;
    }
    return out;
}

}  // namespace pennaro
