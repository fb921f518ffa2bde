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

inline constexpr char16_t kFileLocationPrefix[] = u"file:///";
inline constexpr char16_t kBuiltInLocationPrefix[] = u"builtin://";

// The technical dictionary folder: TechDict\EtoJ InstallFolder (HKCU, then
// HKLM), else the program folder + subfolder; made when missing, empty when
// it cannot be made.
std::string GetTechnicalDictionaryFolder(std::string_view subfolder = {});

// Whether the path ends in ".TD" (any case).
bool IsTechnicalDictionaryFile(std::u16string_view path);
// Whether `path` ends in `extension`, without regard to ASCII case.
bool HasExtension(std::u16string_view path, std::u16string_view extension);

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

// The file name without folder and extension ('\', '/' and a drive colon end
// the folder; the last '.' starts the extension).
std::u16string GetFileStem(std::u16string_view path);
// The file name with its extension, without folder.
std::string GetFileNameWithExtension(std::string_view path);

// "file:///" + name, unless the name already starts so.
std::u16string MakeFileLocation(std::u16string_view name);
// "builtin://" + name.
std::u16string MakeBuiltInLocation(std::u16string_view name);
// The predicates compare the prefix exactly (case and position matter).
bool IsFileLocation(std::u16string_view location);
bool IsBuiltInLocation(std::u16string_view location);
inline bool IsFileLocationW(std::u16string_view location) { return IsFileLocation(location); }
inline bool IsBuiltinLocationW(std::u16string_view location) { return IsBuiltInLocation(location); }
// The same for narrow (code page 932) texts.
std::string MakeBuiltinLocation(std::string_view name);
bool IsFileLocation(std::string_view location);
bool IsBuiltinLocation(std::string_view location);

}  // namespace pennaro
