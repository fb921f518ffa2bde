#pragma once
// The preference tags the E-to-J engine understands: for each its kind, the
// value the default set writes, and for keyword tags the accepted keywords
// with their codes and the code an absent or unknown value leaves. Tags are
// compared with case, keywords without ASCII case. The numbered dictionary
// list ("Dictionary_<n>") is not in the table: PreferencesAccessor reads and
// writes it.
//
// Conventions of the values:
//  - flag: a decimal number from the start of the value (none gives 0); on
//    when not 0; absent or empty is off, except HandleInputEMailPrefixes;
//  - keyword: the first keyword equal to the value gives its code; absent,
//    empty or unknown values leave the tag's initial code. The 28 modal
//    rendering tags (AuxVerb...) start at 0 and are 0 whatever they hold
//    while their group's AutoSelectAuxVerb flag is on.
#include <span>
#include <string_view>

namespace pennaro {

class PreferencesAccessor;

enum class PreferenceKind { Flag, Keyword, Text, Location };

struct PreferenceKeyword {
    const char* word;
    int code;
};

struct PreferenceTag {
    const char* tag;
    PreferenceKind kind;
    const char* defaultValue;  // null: the default set does not write it
    std::span<const PreferenceKeyword> keywords;
    int initial;                 // keyword tags: the code without a known value
    const char* modalGroupFlag;  // rendering tags: their AutoSelectAuxVerb flag
};

// Every tag, those of the default set first in the order it writes them.
std::span<const PreferenceTag> PreferenceVocabulary();
// The entry of `tag` (case counts), or null.
const PreferenceTag* FindPreferenceTag(std::string_view tag);

// The code of a keyword value for the entry (no lookup of other tags).
int DecodeKeyword(const PreferenceTag& entry, std::string_view value);
// Whether a flag value is on for the entry.
bool DecodeFlag(const PreferenceTag& entry, std::string_view value);

// Read from a set through its accessor: the flag, or the keyword code (modal
// rendering tags give 0 while their group's flag is on). Throws
// std::invalid_argument for a tag of another kind or not in the table.
bool ReadFlagPreference(const PreferencesAccessor& preferences, std::string_view tag);
int ReadKeywordPreference(const PreferencesAccessor& preferences, std::string_view tag);

}  // namespace pennaro
