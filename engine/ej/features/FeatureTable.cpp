/*
 * Validates the tables of a feature design once, in the constructor, and then answers lookups on
 * them. The constructor goes through the group types with their features and bits, then the
 * categories, then the free-feature names, and builds the atom names last from the checked list.
 * Other code can rely on what is proven here: a feature's bits stay inside its group, characters
 * and patterns map one to one, and a category's absent groups come last. After construction only
 * the atom names change, under their own lock.
 */
#include "engine/ej/features/FeatureTable.h"

#include <set>

namespace pennaro {
namespace {

// Characters that feature strings, affix patterns and transfer tests give a
// meaning of their own; a value may not use them.
bool IsReservedValueCharacter(char c) {
    if (c <= ' ' || c > '~') return true;
    if (c >= 'a' && c <= 'z') return true;  // a string starting so is an atom
    switch (c) {
        case '*': case '$': case '.': case '_': case '?': case '#':
        case '&': case '@': case 'X': case 'Y': case 'Z':
            return true;
        default:
            return false;
    }
}

[[noreturn]] void Fail(const std::string& what) { throw FeatureTableError(what); }

std::string TypeLabel(unsigned type, const FeatureGroupType& t) {
    return "group type " + std::to_string(type) + (t.name.empty() ? "" : " (" + t.name + ")");
}

// The order of the checks matters: the width is known to be 1 to 5 before it serves as a shift
// count, and the bit range is known to lie in the group before the constructor indexes its bit
// flags with it.
void CheckFeature(const FeatureRecord& f, unsigned type, const FeatureGroupType& t, unsigned i) {
    std::string where = TypeLabel(type, t) + " feature " + std::to_string(i) +
                        (f.name.empty() ? "" : " (" + f.name + ")");
    if (f.width < 1 || f.width > kMaxFeatureWidth) Fail(where + ": width must be 1 to 5");
    // With one word, a 3-bit feature may start at bit 13 (13 + 3 = 16) but not at bit 14.
    if (f.bit + f.width > t.words * 16u) Fail(where + ": bits run past the group's words");
    if (f.values.empty()) Fail(where + ": no values");
    if (f.values.size() > kMaxFeatureValues) Fail(where + ": more than 50 values");
    std::set<char> chars;
    std::set<uint8_t> patterns;
    for (const auto& v : f.values) {
        if (IsReservedValueCharacter(v.character))
            Fail(where + ": reserved value character '" + std::string(1, v.character) + "'");
        // Width 3 allows patterns 0 to 7; 8 >> 3 is 1 and fails.
        if (v.pattern >> f.width) Fail(where + ": a pattern does not fit the width");
        if (!chars.insert(v.character).second)
            Fail(where + ": value '" + std::string(1, v.character) + "' given twice");
        if (!patterns.insert(v.pattern).second) Fail(where + ": two values share a pattern");
    }
    if (f.defaultCharacter && !f.ValueOf(f.defaultCharacter))
        Fail(where + ": the default is not one of the values");
}

}  // namespace

char FeatureRecord::CharacterOf(uint8_t pattern) const {
    for (const auto& v : values)
        if (v.pattern == pattern) return v.character;
    return '_';
}

const FeatureValue* FeatureRecord::ValueOf(char c) const {
    for (const auto& v : values)
        if (v.character == c) return &v;
    return nullptr;
}

FeatureTable::FeatureTable(std::array<FeatureGroupType, kFeatureGroupTypeCount> types,
                           std::vector<FeatureRecord> features,
                           std::vector<CategoryGroupTypes> categoryTypes,
                           std::vector<std::string> builtInFreeFeatures)
    : types_(std::move(types)),
      features_(std::move(features)),
      categoryTypes_(std::move(categoryTypes)),
      builtInFreeFeatures_(std::move(builtInFreeFeatures)) {
    // The group type that owns each feature, -1 while unclaimed; it exposes both a feature claimed
    // twice and one left over.
    std::vector<int> owner(features_.size(), -1);
    for (unsigned type = 0; type < kFeatureGroupTypeCount; ++type) {
        const auto& t = types_[type];
        if (t.name.size() > kMaxGroupTypeNameLength)
            Fail(TypeLabel(type, t) + ": name longer than 15 characters");
        if (type == kNoGroupType && (t.words || t.featureCount))
            Fail("group type 0 means no group and has no words");
        if (type == kAtomGroupType && (t.words != 1 || t.featureCount))
            Fail("the atom type is one word without features");
        if (t.words > kMaxGroupWords) Fail(TypeLabel(type, t) + ": more than 8 words");
        if (t.featureCount && !t.words) Fail(TypeLabel(type, t) + ": features but no words");
        // Must come before the loop, which indexes owner and features_ unchecked.
        if (t.firstFeature + size_t(t.featureCount) > features_.size())
            Fail(TypeLabel(type, t) + ": features beyond the feature table");
        // One flag per bit of the group, so that no two features overlap; bits that no feature
        // uses are allowed.
        std::vector<bool> used(t.words * 16u, false);
        for (unsigned i = 0; i < t.featureCount; ++i) {
            unsigned index = t.firstFeature + i;
            if (owner[index] >= 0)
                Fail("feature " + std::to_string(index) + " belongs to two group types");
            owner[index] = int(type);
            const auto& f = features_[index];
            CheckFeature(f, type, t, i);
            for (unsigned b = f.bit; b < f.bit + f.width; ++b) {
                if (used[b])
                    Fail(TypeLabel(type, t) + " feature " + std::to_string(i) +
                         ": bit " + std::to_string(b) + " is used twice");
                used[b] = true;
            }
        }
    }
    for (size_t i = 0; i < owner.size(); ++i)
        if (owner[i] < 0) Fail("feature " + std::to_string(i) + " belongs to no group type");
    for (size_t c = 0; c < categoryTypes_.size(); ++c) {
        bool absentSeen = false;
        // With types 3 and 5 defined, {3, 5, 0} passes and {3, 0, 5} fails. This matches
        // StringsToFeatures, where the first empty string ends the groups.
        for (uint8_t type : categoryTypes_[c]) {
            if (type >= kFeatureGroupTypeCount ||
                (type != kNoGroupType && types_[type].words == 0))
                Fail("category " + std::to_string(c) + ": undefined group type " +
                     std::to_string(type));
            if (type == kNoGroupType) absentSeen = true;
            else if (absentSeen)
                Fail("category " + std::to_string(c) + ": a group follows an absent one");
        }
    }
    std::set<std::string> seen;
    for (const auto& name : builtInFreeFeatures_) {
        // StringsToFeatures tells an atom from a feature string by this first letter, so a name
        // starting otherwise could never be reached from there.
        if (name.empty() || name[0] < 'a' || name[0] > 'z')
            Fail("free feature \"" + name + "\" does not begin with a small letter");
        if (!seen.insert(name).second) Fail("free feature \"" + name + "\" given twice");
    }
    // At most 65,534 names pass; with the bad-value name that makes 65,535 ids, all within 16
    // bits.
    if (builtInFreeFeatures_.size() >= UINT16_MAX) Fail("too many free features");
    atoms_ = std::make_unique<FreeFeatures>(builtInFreeFeatures_);
}

const FeatureGroupType& FeatureTable::GroupType(unsigned type) const {
    return types_[type < kFeatureGroupTypeCount ? type : 0];
}

const FeatureRecord& FeatureTable::FeatureOf(unsigned type, unsigned i) const {
    // at() guards only the end of the whole table: an i past the type's own count can still reach
    // another type's record.
    return features_.at(GroupType(type).firstFeature + i);
}

CategoryGroupTypes FeatureTable::GroupTypesOf(unsigned category) const {
    return category < categoryTypes_.size() ? categoryTypes_[category] : CategoryGroupTypes{};
}

// Types without a name are passed over, so an empty name gives -1; if a name occurs twice, the
// lowest type number wins.
int FeatureTable::FindGroupType(std::string_view name) const {
    for (int type = 0; type < kFeatureGroupTypeCount; ++type)
        if (!types_[type].name.empty() && types_[type].name == name) return type;
    return -1;
}

// The result counts from the type's first feature, so it can go straight into FeatureOf with the
// same type.
int FeatureTable::FindFeature(unsigned type, std::string_view name) const {
    const auto& t = GroupType(type);
    for (unsigned i = 0; i < t.featureCount; ++i)
        if (features_[t.firstFeature + i].name == name) return int(i);
    return -1;
}

}  // namespace pennaro
