#pragma once
// The user's files of every kind as the engine's dictionary information
// interface manages them by a kind code: where each kind lives, listing,
// paths, dictionary locations ("mangled" names), and making and removing
// the files of the kinds the engine makes itself. Results are system error
// codes (platform/files/SystemErrors.h), 0 for success, unless said.
//
// No name reaches outside its kind's folder: user dictionaries and archives
// take the stem of the name; rule files refuse a name that holds a
// separator, ".", "..", a drive or a zero character (a "file:///" location
// counts by what follows it); learning folders take the last element of the
// name and refuse one that is empty, "." or "..".
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/AutomationTypes.h"
#include "platform/com/HResult.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

inline constexpr LONG kSystemDictionaryKind = 1;
inline constexpr LONG kUserDictionaryKind = 2;
inline constexpr LONG kMemoryArchiveKind = 4;
inline constexpr LONG kSentenceEndRuleKind = 8;
inline constexpr LONG kPreEditRuleKind = 16;
inline constexpr LONG kPostEditRuleKind = 32;
inline constexpr LONG kTechnicalDictionaryKind = 64;
inline constexpr LONG kLearningDataKind = 128;

// The interface's own error codes (beside system error codes).
inline constexpr INT kDictionaryListFailed = 0x20000000;
inline constexpr INT kNewUserDictionaryFailed = 0x20000001;

// ".SDEJ", ".MQUEJ", ".MQMEJ", ".SEFEJ", ".PREEJ", ".PSTEJ", ".TD" for its
// kind; "" for learning data and for a code of no kind (a sum of codes too).
std::u16string GetDictionaryFileExtension(LONG kind);
// 32 for the kinds clients make files of (2, 4, 8, 16, 32, 128), -1 otherwise.
int NewFileNameLimit(LONG kind);

// The text of an error code: the interface's own codes in English when the
// language is exactly "English", else in Japanese (a code of that family
// beyond the two has none); any other code the system's text. Nothing when
// there is no text.
std::optional<std::u16string> DictionaryInformationErrorText(INT code, std::u16string_view uiLanguage);

// "file:///" + name of the kind's files (for learning data its folders) in
// the listing's order; empty for system dictionaries and unknown codes.
std::vector<std::u16string> ListUserFilesOfKind(LONG kind);

// The full path of the kind's file of that name (for learning data the
// folder of its stem), its folder made when missing; "" for kinds without
// a folder of their own.
std::u16string UserFilePathOfKind(LONG kind, std::u16string_view name);

// The dictionary location preferences use for `name` with `extension`: the
// stem when the name holds '\', else the name, with the default user
// dictionary's display name and the technical dictionaries' display names
// (compared without case) turned into their files' stems; the extension
// appended; "builtin://" before a ".SDEJ" name, "file:///" before any other
// unless already there.
std::u16string GetMangledDictionaryName(std::u16string_view name, std::u16string_view extension,
                                        const std::vector<std::u16string>& technicalFiles,
                                        const std::vector<std::u16string>& technicalNames);

// User dictionaries. A new name makes a new, empty user dictionary file; an
// existing file gives ERROR_FILE_EXISTS and stays; a file that cannot be made
// gives kNewUserDictionaryFailed. Deleting a file this process has open gives
// ERROR_SHARING_VIOLATION and leaves it (its opener would go on writing into
// a deleted file).
// `create` (when given) makes the new file at the path it is handed and
// answers S_OK or a failure code; without it the file objects make it.
INT CreateUserDictionaryFile(std::u16string_view name,
                             const std::function<HRESULT(const std::u16string& path)>& create = {});
INT DeleteUserDictionaryFile(std::u16string_view name);
// Whether this process has the user dictionary of that name open.
bool IsUserDictionaryInUse(std::u16string_view name);

// Rule files of kinds 8, 16 and 32; nothing for a refused name (nothing is
// made or removed then).
std::optional<INT> CreateRuleFileOfKind(LONG kind, std::u16string_view name);
std::optional<INT> DeleteRuleFileOfKind(LONG kind, std::u16string_view name);

// Learning folders: making one makes every missing level; removing one
// removes what it holds but its subfolders, then itself when empty. Both
// give 0 whatever happened; nothing for a refused name.
std::optional<INT> CreateLearningFolder(std::u16string_view name);
std::optional<INT> DeleteLearningFolder(std::u16string_view name);

}  // namespace pennaro
