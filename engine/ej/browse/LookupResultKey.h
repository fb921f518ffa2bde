#pragma once
// The identity of one translation a lookup reports, so that a lookup reports
// each translation once: two keys are the same translation when neither
// orders before the other. Keys order by dictionary number; within a user
// dictionary by the content of their user entries (CompareUserEntries),
// within any other dictionary by the model's entry identifier.
//
// Reading a user entry may fail (an object without the user-entry interface,
// a failing getter): the comparison then throws the HRESULT as a `long`.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro::browse {

struct LookupResultKey {
    // The model's identifier of the paraphrase; dictionaries other than user
    // dictionaries.
    std::int32_t entryIdentifier = 0;
    // A copy of the user entry; user dictionaries.
    ComPtr<IUnknown> userEntry;
    std::uint16_t dictionaryNumber = 0;
};

bool operator<(const LookupResultKey& a, const LookupResultKey& b);

// Whether user entry x orders before y, comparing in order the parts of
// speech, the sub-parts of speech, the inflections of x's parts of speech,
// the three semantic slots, the preferred flag and the two postpositions.
// Learning counts and inflection patterns play no part. An entry without the
// postposition interface orders before one with it when all else is equal.
bool CompareUserEntries(IUnknown* x, IUnknown* y);

// "automatic" for no atoms, else the atoms joined by single spaces.
std::u16string JoinSemanticAtoms(const std::vector<std::u16string>& atoms);

struct TextComparison {
    bool differ = false;
    bool less = false;  // with differ: the first text is the smaller
};
// Code unit by code unit as unsigned 16-bit values; a proper prefix is the
// smaller text.
TextComparison CompareWideTexts(std::u16string_view s, std::u16string_view t);

}  // namespace pennaro::browse
