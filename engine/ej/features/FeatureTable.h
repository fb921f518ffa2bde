#pragma once
// The read-only tables that describe how feature vectors are laid out: the
// sixteen group types, the feature records of every type, the group types of
// each category and the built-in free-feature names. One table object is
// built from a feature design (compiled at build time) and passed explicitly
// to whatever needs it, so test fixtures and the shipped design coexist.
#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/features/FreeFeatures.h"

namespace pennaro {

inline constexpr int kFeatureGroupTypeCount = 16;
inline constexpr uint8_t kNoGroupType = 0;
inline constexpr uint8_t kAtomGroupType = 15;
// Group types hold at most this many words (the builder's slots are this wide).
inline constexpr int kMaxGroupWords = 8;
// A feature record holds at most this many values.
inline constexpr int kMaxFeatureValues = 50;
inline constexpr int kMaxFeatureWidth = 5;
inline constexpr size_t kMaxGroupTypeNameLength = 15;

struct FeatureGroupType {
    uint16_t words = 0;
    uint16_t featureCount = 0;
    uint16_t firstFeature = 0;
    std::string name;  // empty for absent types and the atom type
};

struct FeatureValue {
    char character = 0;
    uint8_t pattern = 0;  // `width` bits, most significant first
};

struct FeatureRecord {
    uint16_t width = 0;  // 1 to 5 bits
    uint16_t bit = 0;    // first bit, from the most significant bit of the group's first word
    std::vector<FeatureValue> values;
    char defaultCharacter = 0;  // 0: none ('_')
    std::string name;           // the design's name, for grammar sources and reports

    // The character for a bit pattern, or '_' when no value has it.
    char CharacterOf(uint8_t pattern) const;
    // The value whose character is c, or null.
    const FeatureValue* ValueOf(char c) const;
    // The default character, '_' when the record has none.
    char DefaultOrUnderscore() const { return defaultCharacter ? defaultCharacter : '_'; }
};

using CategoryGroupTypes = std::array<uint8_t, 3>;

class FeatureTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FeatureTable {
public:
    // Checks every invariant and takes the tables; throws FeatureTableError
    // naming the first fault. The free-feature table starts with the
    // bad-value name and the built-in names.
    FeatureTable(std::array<FeatureGroupType, kFeatureGroupTypeCount> types,
                 std::vector<FeatureRecord> features,
                 std::vector<CategoryGroupTypes> categoryTypes,
                 std::vector<std::string> builtInFreeFeatures);

    FeatureTable(const FeatureTable&) = delete;
    FeatureTable& operator=(const FeatureTable&) = delete;

    const FeatureGroupType& GroupType(unsigned type) const;  // type 0..15; others read as type 0
    const std::array<FeatureGroupType, kFeatureGroupTypeCount>& GroupTypes() const {
        return types_;
    }
    const std::vector<FeatureRecord>& Features() const { return features_; }
    // Feature i of a group type (i below the type's feature count).
    const FeatureRecord& FeatureOf(unsigned type, unsigned i) const;

    // The group types of a category's groups 0, 1 and 2; categories beyond
    // the table (the guarded ranges among them) have none.
    CategoryGroupTypes GroupTypesOf(unsigned category) const;
    size_t CategoryCount() const { return categoryTypes_.size(); }

    const std::vector<std::string>& BuiltInFreeFeatures() const { return builtInFreeFeatures_; }
    // Atom names: the built-in ones, then those met at run time. Shared by
    // every thread; it takes its own lock.
    FreeFeatures& Atoms() const { return *atoms_; }

    // The group type with this name, or -1.
    int FindGroupType(std::string_view name) const;
    // The position of the named feature within a group type, or -1.
    int FindFeature(unsigned type, std::string_view name) const;

private:
    std::array<FeatureGroupType, kFeatureGroupTypeCount> types_;
    std::vector<FeatureRecord> features_;
    std::vector<CategoryGroupTypes> categoryTypes_;
    std::vector<std::string> builtInFreeFeatures_;
    std::unique_ptr<FreeFeatures> atoms_;
};

}  // namespace pennaro
