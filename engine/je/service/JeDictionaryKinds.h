#pragma once
// The kinds of the J-to-E engine's dictionaries and user files, told apart
// by the extension of their location (the part from the last '.' of the last
// path element, compared without regard to case; "builtin://" and
// "file:///" locations, full paths and bare suffixes alike), and the file
// that backs each kind in its fixed folder. Wide texts are UTF-16; paths are
// native (code page 932, '/').
#include <array>
#include <string>
#include <string_view>

#include "engine/common/DictionaryKind.h"

namespace pennaro::je {

// The suffixes in the order DictionarySuffixes gives them, one per kind in
// the order of DictionaryKind.
inline constexpr std::array<std::u16string_view, 7> kJeDictionarySuffixes = {
    u".SDJE", u".MQTJE", u".MQUJE", u".MQMJE", u".SEFJE", u".PREJE", u".PSTJE"};

inline constexpr std::u16string_view SuffixOf(DictionaryKind kind) {
    return kJeDictionarySuffixes[static_cast<std::size_t>(kind)];
}

// The extension of the last path element ('\', '/' and ':' end folders),
// with its '.'; empty when the element has none.
std::u16string_view ExtensionOf(std::u16string_view name);
// Whether the extension is the kind's suffix.
bool IsDictionaryOfKind(std::u16string_view name, DictionaryKind kind);

// The file whose existence makes the dictionary valid; the folder given in
// the name is never used:
//   technical: GetTechDictFolder() + "/" + stem + ".jtd";
//   user:      user folder + "/" + stem + ".jud";
//   memory:    user folder + "/tm2_usr/" + stem + ".tmd";
//   sentence-end, pre-edit, post-edit: their folder + "/" + file name.
// Empty for a system dictionary, for another extension, and when the folder
// cannot be had.
std::string BackingFilePath(std::u16string_view name);

// S_OK-worthy: a system dictionary always, another kind when its backing
// file exists and is not a folder.
bool IsValidDictionary(std::u16string_view name);

// Display names; `japaneseUi` is the UI language "Japanese" exactly.
std::u16string SystemDictionaryDisplayName(bool japaneseUi);
// The stem; "_PENNAROUSER" (ASCII letters in any case) is the default user
// dictionary; then one trailing '_' is dropped.
std::u16string UserDictionaryDisplayName(std::u16string_view name, bool japaneseUi);
// The stem; "_PENNAROUSER" (any case) is the default memory file.
std::u16string MemoryDisplayName(std::u16string_view name, bool japaneseUi);
// Not Japanese: the stem. Japanese: the display name of the first technical
// dictionary whose file stem equals the stem (ASCII letters in any case),
// else the stem.
std::u16string TechnicalDictionaryDisplayName(std::u16string_view name, bool japaneseUi);

}  // namespace pennaro::je
