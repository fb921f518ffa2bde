#pragma once
// The stored form of a preference set, as clients keep it in a stream (or
// the stream "CONTENTS" of a storage): little-endian 32-bit version 2, the
// count of pairs, then for each pair in table order the tag and the value,
// each as a 32-bit length in code units followed by its UTF-16LE code units.
// No string may be longer than kStoredPreferenceTextLimit units.
//
// Reading is all or nothing: a short, damaged or foreign stream gives
// STG_E_READFAULT and the caller's set is left as it was. Writing refuses a
// set that could not be read back (E_INVALIDARG, nothing written).
#include <cstdint>
#include <vector>

#include "engine/common/PreferenceStore.h"
#include "platform/com/Stream.h"

namespace pennaro {

inline constexpr std::uint32_t kStoredPreferencesVersion = 2;
inline constexpr std::uint32_t kStoredPreferenceTextLimit = 102400;
// The name of the stream that holds the set inside a storage.
inline constexpr char16_t kStoredPreferencesStreamName[] = u"CONTENTS";

// Reads one stored set from the stream's current position into `pairs`
// (replaced; a later pair whose tag was read before is dropped). S_OK only
// when the whole set was read; else STG_E_READFAULT and `pairs` untouched.
// A null stream: STG_E_INVALIDPOINTER.
HRESULT ReadStoredPreferences(IStream* stream, std::vector<PreferenceStore::Pair>& pairs);

// Writes the pairs at the stream's current position. A null stream:
// STG_E_INVALIDPOINTER; a string over the limit: E_INVALIDARG before any
// byte is written; a failing write: its HRESULT; a short write:
// STG_E_WRITEFAULT.
HRESULT WriteStoredPreferences(IStream* stream, const std::vector<PreferenceStore::Pair>& pairs);

// The number of bytes WriteStoredPreferences writes for the pairs.
std::uint64_t StoredPreferencesSize(const std::vector<PreferenceStore::Pair>& pairs);

// The load of a preference object: the set read from the stream replaces the
// store's table with one counted change (dirty, change count up by one);
// on any failure the store is left as it was and the failure answered.
HRESULT LoadStoredPreferences(PreferenceStore& store, IStream* stream);

}  // namespace pennaro
