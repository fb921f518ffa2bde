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

// How an engine's preference object takes a set read whole. Each engine
// passes its own rule; the E-to-J object's is ReplaceWithOneCountedChange.
using LoadedSetRule = void (*)(PreferenceStore& store, std::vector<PreferenceStore::Pair> pairs);

// The table replaced with one counted change (dirty, change count up by one,
// so a decoded record of the old set is not used again).
void ReplaceWithOneCountedChange(PreferenceStore& store, std::vector<PreferenceStore::Pair> pairs);
// The table replaced as no change (the J-to-E object's rule): a loaded set
// is neither dirty nor counted.
void ReplaceUncounted(PreferenceStore& store, std::vector<PreferenceStore::Pair> pairs);

// The load of a preference object: the set read from the stream is handed
// to `rule`; on any failure the store is left as it was and the failure
// answered.
HRESULT LoadStoredPreferences(PreferenceStore& store, IStream* stream,
                              LoadedSetRule rule = ReplaceWithOneCountedChange);

// The save of a preference object (IPersistStream::Save): the set written
// at the stream's position (WriteStoredPreferences); on success with
// `clearDirty` the dirty flag is cleared, unless the set changed meanwhile.
// The change count is not touched.
HRESULT SaveStoredPreferences(PreferenceStore& store, IStream* stream, bool clearDirty);

// IPersistStream::GetSizeMax: the bytes a save would write now.
// STG_E_INVALIDPOINTER for a null `size`.
HRESULT StoredPreferencesSizeMax(const PreferenceStore& store, ULARGE_INTEGER* size);

// IPersistStorage over a storage holding the set in its stream "CONTENTS";
// no storage or stream is kept after a call. A null storage:
// STG_E_INVALIDPOINTER. A failure to open or create the stream: that
// failure, the set untouched.
// - InitNew: makes an empty "CONTENTS" (replacing one) and clears the dirty
//   flag; the table stays as it is.
// - Load: reads "CONTENTS" (read-only, share-exclusive) as
//   LoadStoredPreferences does.
// - Save: replaces "CONTENTS" with the set and clears the dirty flag.
HRESULT InitNewPreferenceStorage(PreferenceStore& store, IStorage* storage);
HRESULT LoadPreferenceStorage(PreferenceStore& store, IStorage* storage,
                              LoadedSetRule rule = ReplaceWithOneCountedChange);
HRESULT SavePreferenceStorage(PreferenceStore& store, IStorage* storage);

}  // namespace pennaro
