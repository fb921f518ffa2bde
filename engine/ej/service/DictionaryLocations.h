#pragma once
// Dictionary locations as preference sets name them ("builtin://" + file
// name, "file:///" + path, or a bare name) and the file paths they stand
// for. Narrow texts are code page 932; '\' and '/' both separate folders.
#include <string>
#include <string_view>

namespace pennaro {

inline constexpr char kMainSystemDictionaryName[] = "Quillon E to J Dictionary.sdej";

// The location's last path element (after the last '\' or '/').
std::string_view LastPathElement(std::string_view location);
// Whether the last path element's suffix (from its last '.') is `suffix`,
// without regard to ASCII case.
bool HasDictionarySuffix(std::string_view location, std::string_view suffix);

// "builtin://" put before a ".SDEJ" location that lacks it; any other
// location unchanged.
std::string NormalizeSystemDictionaryLocation(std::string_view location);
// The file a location stands for; only its last path element counts:
//  - ".SDEJ" (with or without "builtin://") and any other "builtin://"
//    location: the engine's program folder;
//  - ".MQMEJ", ".TD", ".MQUEJ", ".SEFEJ", ".PREEJ", ".PSTEJ": the folder of
//    that kind (user data folders, the technical dictionary folder);
//  - anything else: the root folder.
// An empty location gives an empty path.
std::string DictionaryLocationToPath(std::string_view location);
// The text after "file:///", or the location itself.
std::string StripFileLocation(std::string_view location);

// The learning folder name of a LearningDirectory value: "file:///"
// stripped, then exactly one path element (no separator of either kind, no
// drive, not "." or ".."). Throws LearningDirectoryNotFullPath with the value
// otherwise; an empty name is returned empty.
std::string LearningFolderName(std::string_view learningDirectory);

}  // namespace pennaro
