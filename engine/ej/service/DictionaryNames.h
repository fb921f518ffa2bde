#pragma once
// Dictionary kinds by file suffix and the names users see for dictionaries.
// A name's kind is the suffix of its last path element (from its last '.'),
// compared without regard to ASCII case; "builtin://", "file:///" and
// folders ('\' or '/') do not matter, and a bare suffix is itself a name.
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/Unknown.h"

namespace pennaro {

inline constexpr char16_t kSystemDictionarySuffix[] = u".SDEJ";
inline constexpr char16_t kTechnicalDictionarySuffix[] = u".TD";
inline constexpr char16_t kUserDictionarySuffix[] = u".MQUEJ";
inline constexpr char16_t kArchiveSuffix[] = u".MQMEJ";
inline constexpr char16_t kSentenceEndSuffix[] = u".SEFEJ";
inline constexpr char16_t kPreEditSuffix[] = u".PREEJ";
inline constexpr char16_t kPostEditSuffix[] = u".PSTEJ";

// The last path element of `name` (after its last '\' or '/').
std::u16string_view LastPathElement16(std::u16string_view name);
// The last path element without its suffix.
std::u16string_view FileStem16(std::u16string_view name);
// Whether the suffix of the last path element is `suffix`, ignoring ASCII
// case. The empty name has no suffix.
bool HasDictionarySuffix16(std::u16string_view name, std::u16string_view suffix);

// The ten suffixes clients list, in their order (the first three twice).
const std::vector<std::u16string>& DictionarySuffixes();

// Each text through the ANSI code page (932; characters it lacks in their
// best-fit form or as '?'), in order.
std::vector<std::string> ConvertWideListToNarrow(const std::vector<std::u16string>& list);

// The preference set's numbered dictionary list (PreferencesAccessor's
// reader), narrow. Empty for a null dispatch or an object without
// ITranslationPreferences2.
std::vector<std::string> GetDictionaryListOfPreferences(IDispatch* preferences);

// Display names. Japanese texts when `uiLanguage` is exactly "Japanese",
// English texts otherwise.
//  - system: the argument without a leading "builtin://", compared as a
//    whole with the main and the proper-noun dictionary's file name; any
//    other name is the extended dictionary.
//  - user: "_PENNAROUSER" (any case) as stem is the default dictionary;
//    any other stem is itself.
//  - technical: in Japanese, the display name of the first listed technical
//    dictionary whose stem equals the file's stem (any case); else the stem.
std::u16string PrettySystemDictionaryName(std::u16string_view file, std::u16string_view uiLanguage);
std::u16string PrettyUserDictionaryName(std::u16string_view file, std::u16string_view uiLanguage);
std::u16string PrettyTechnicalDictionaryName(std::u16string_view file,
                                             std::u16string_view uiLanguage,
                                             const std::vector<std::u16string>& fileNames,
                                             const std::vector<std::u16string>& displayNames);

}  // namespace pennaro
