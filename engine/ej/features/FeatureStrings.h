#pragma once
// Conversions between feature vectors and the three feature strings that
// dictionary entries and templates carry: one character per feature of the
// group's type, or a lower-case word for an atom group.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ej/features/FeatureTable.h"
#include "engine/ej/features/FeatureVector.h"

namespace pennaro {

// One character per feature ('_' where the bits match no value), the atom's
// name for an atom group, "" for an absent group or a missing vector.
std::string FeatureGroupToString(const FeatureTable& table, const uint16_t* vector, unsigned group);

// Builds a category's vector from its three strings. The first empty string
// ends the groups. A string beginning with a small ASCII letter is an atom
// (an atom group, whatever type the category gives the group); "#" reads as
// the empty string; '?' and places past the string's end take the feature's
// default. A character that is no value of its feature leaves the feature 0
// and, unless it is '_' or stands at the 14th place, is reported to this
// thread's core diagnostics.
FeatureBits StringsToFeatures(const FeatureTable& table, unsigned category,
                              const std::array<std::string_view, 3>& strings);

// The string with every '?' and every missing place up to the type's feature
// count replaced by the feature's default ('_' when it has none); a string
// without '?' is returned as it is.
std::string CompleteFeatureString(const FeatureTable& table, unsigned category, unsigned group,
                                  std::string_view string);

}  // namespace pennaro
