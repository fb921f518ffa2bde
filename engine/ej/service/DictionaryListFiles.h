#pragma once
// The dictionary lists of the engine's program folder, each read once per
// folder and kept for the life of the process (a list file changed later is
// seen by a new process): "BuiltIn.zrinf" (the built-in dictionaries),
// "Default.zrinf" (the default dictionary list; a ".TD" line names a file of
// the technical dictionary folder) and "TechDicts.zrinf" (file name, TAB,
// display name). Lines are code page 932. A missing file gives an empty list.
// Safe to call from several threads.
#include <string>
#include <vector>

namespace pennaro {

inline constexpr char kBuiltInListFile[] = "BuiltIn.zrinf";
inline constexpr char kDefaultListFile[] = "Default.zrinf";
inline constexpr char kTechnicalListFile[] = "TechDicts.zrinf";
// The template of the default user dictionary, in the program folder.
inline constexpr char kDefaultUserDictionaryFile[] = "_PENNAROUSER.MQUEJ";

// The built-in list of the program folder. The first call for a user data
// folder also copies the default user dictionary template into its
// EJTranslation/USER folder when none is there (an existing file is never
// replaced; without a template nothing is copied).
std::vector<std::u16string> GetBuiltInDictionaryList();
// The default list, technical dictionaries with their folder.
std::vector<std::u16string> GetDefaultDictionaryList();
// Technical dictionary file names and, at the same indexes, display names;
// lines without a TAB or with an empty part are skipped.
void GetTechnicalDictionaryNames(std::vector<std::u16string>& fileNames,
                                 std::vector<std::u16string>& displayNames);

// Copies `templatePath` to `targetPath` unless a file is there; the target
// appears whole or not at all. False when nothing was copied.
bool CopyFileIfAbsent(const std::string& templatePath, const std::string& targetPath);

}  // namespace pennaro
