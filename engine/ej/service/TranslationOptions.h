#pragma once
// The options a translator runs with, filled from a decoded preference set:
// one mapping for the engine's chains and the command line.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ej/entry/DefaultOptions.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "platform/com/Unknown.h"

namespace pennaro {

struct CachedDecorePrefs;
struct DecorePrefs;

// The 16-bit speed of a TranslationSpeed code (0, 25, 50, 75, 100).
std::uint16_t SpeedOfTranslationSpeed(int code);

// The core's options and the sentence flags of a decoded set: the search
// limit and its learning weight, the speed, the style, they, you and digit
// codes, the proper-noun mode, the 28 modal values, the 20 technical bytes,
// and the weights of the set's dictionaries by their numbers. A code outside
// its table leaves the core's default.
DefaultTranslation TranslationOptionsFrom(const DecorePrefs& prefs);

// The engine's default preference set, decoded, with the given dictionaries
// (for programs that open their dictionaries themselves).
DecorePrefs DefaultDecorePrefs(std::vector<Dictionary_EX> dictionaries);

// The options of the engine's default preference set with the given
// dictionaries.
DefaultTranslation DefaultTranslationFor(std::vector<Dictionary_EX> dictionaries);

// A program that translates for itself (the command line): the engine's
// default set, decoded, with the program's own dictionary files.
struct HostDictionaries {
    // In place of the default dictionary list, in order; none keeps it.
    std::vector<std::string> dictionaries;
    // User dictionaries, placed before the list.
    std::vector<std::string> userDictionaries;
};

// Every file of `host` is opened at the path given. Learning is off: what a
// program translates for itself neither reads nor writes the user's learning
// files. A failure is reported to `errorInterface` by the standard failure
// report, then E_ALREADY_REPORTED is thrown (a `long`).
std::shared_ptr<const CachedDecorePrefs> DecodeHostPreferences(const HostDictionaries& host,
                                                               IDispatch* errorInterface);

}  // namespace pennaro
