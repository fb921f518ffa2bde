#pragma once
// Where the E-to-J engine's user files live: one folder per kind of file
// below the user data root (GetUserDataFolder of engine/common), and the
// technical dictionary folder. Paths are narrow
// (code page 932) and written with '/'; values read from the registry may use
// '\' as well. Folders are made when missing. Dictionary locations handed to
// callers are wide: "file:///" + name or "builtin://" + name.
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/DictionaryLocationNames.h"

namespace pennaro {

// Subfolders of the user data root, and extensions of each kind of file
// (compared without regard to case).
inline constexpr char kUserDictionaryFolder[] = "EJTranslation/USER";
inline constexpr char kMemoryArchiveFolder[] = "EJTranslation/TMA";
inline constexpr char kLearningFolder[] = "EJTranslation/LEARNING";
inline constexpr char kSentenceEndRuleFolder[] = "EJTranslation/SEF";
inline constexpr char kPreEditRuleFolder[] = "EJTranslation/PRE";
inline constexpr char kPostEditRuleFolder[] = "EJTranslation/POST";

inline constexpr char16_t kUserDictionaryExtension[] = u".MQUEJ";
inline constexpr char16_t kMemoryArchiveExtension[] = u".MQMEJ";
inline constexpr char16_t kLearningExtension[] = u".MQLEJ";  // names the kind; files have none
inline constexpr char16_t kSentenceEndRuleExtension[] = u".SEFEJ";
inline constexpr char16_t kPreEditRuleExtension[] = u".PREEJ";
inline constexpr char16_t kPostEditRuleExtension[] = u".PSTEJ";
inline constexpr char16_t kTechnicalDictionaryExtension[] = u".TD";
inline constexpr char16_t kSystemDictionaryExtension[] = u".SDEJ";

// The technical dictionary folder: TechDict\EtoJ InstallFolder (HKCU, then
// HKLM), else the program folder + subfolder; made when missing, empty when
// it cannot be made.
std::string GetTechnicalDictionaryFolder(std::string_view subfolder = {});

// Whether the path ends in ".TD" (any case).
bool IsTechnicalDictionaryFile(std::u16string_view path);

// The locations of the user's files of one kind: files ending in `extension`
// in the kind's folder (the technical folder for ".TD"), or for ".MQLEJ" the
// subfolders of the folder, whatever they hold. Each as "file:///" + name,
// in the order of the folder's listing.
std::vector<std::u16string> ListUserDataFiles(std::string_view subfolder,
                                              std::u16string_view extension);
// GetUserDataFolder(subfolder) + '/' + the stem of `name` + extension: a
// location, a full path and a bare stem of one file give the same path.
std::string GetUserDataFilePath(std::string_view subfolder, std::u16string_view name,
                                std::u16string_view extension);

}  // namespace pennaro
