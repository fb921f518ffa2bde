#include "engine/ej/service/UserFileOperations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "engine/common/UserDataFolder.h"
#include "engine/common/UserRuleFiles.h"
#include "engine/ej/service/MemoryArchiveFiles.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/ej/userdict/UDEntryGroup.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "platform/com/ComPtr.h"
#include "platform/files/SuitePaths.h"
#include "platform/files/SystemErrors.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

struct Kind {
    LONG code;
    const char* folder;  // below the user data folder; null when none of its own
    const char16_t* extension;
    int nameLimit;
};

constexpr Kind kKinds[] = {
    {kSystemDictionaryKind, nullptr, kSystemDictionaryExtension, -1},
    {kUserDictionaryKind, kUserDictionaryFolder, kUserDictionaryExtension, 32},
    {kMemoryArchiveKind, kMemoryArchiveFolder, kMemoryArchiveExtension, 32},
    {kSentenceEndRuleKind, kSentenceEndRuleFolder, kSentenceEndRuleExtension, 32},
    {kPreEditRuleKind, kPreEditRuleFolder, kPreEditRuleExtension, 32},
    {kPostEditRuleKind, kPostEditRuleFolder, kPostEditRuleExtension, 32},
    {kTechnicalDictionaryKind, nullptr, kTechnicalDictionaryExtension, -1},
    {kLearningDataKind, kLearningFolder, u"", 32},
};

const Kind* FindKind(LONG code) {
    for (const Kind& kind : kKinds) {
        if (kind.code == code) return &kind;
    }
    return nullptr;
}

const Kind* FindRuleKind(LONG code) {
    const bool rules = code == kSentenceEndRuleKind || code == kPreEditRuleKind || code == kPostEditRuleKind;
    return rules ? FindKind(code) : nullptr;
}

std::string Narrow(std::u16string_view text) { return ConvertWideToCp932String(std::u16string(text).c_str()); }
std::u16string Wide(const std::string& text) { return ConvertCp932ToWideString(text.c_str()); }

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

// The rule file's path for a client's name, or nothing when the name could
// reach outside the kind's folder.
std::optional<std::string> RuleFilePath(const Kind& kind, std::u16string_view name) {
    if (IsFileLocation(name)) name.remove_prefix(std::char_traits<char16_t>::length(kFileLocationPrefix));
    const std::string folder = GetUserDataFolder(kind.folder);
    if (folder.empty() || !RuleFilePathInFolder(folder, Narrow(name))) return std::nullopt;
    return RuleFilePathInFolder(folder, Narrow(GetFileStem(name)) + Narrow(kind.extension));
}

// The learning folder for a client's name: its last element below the
// learning data folder; nothing for an element that is empty, "." or ".."
// or holds a zero character, and when there is no learning data folder.
std::optional<std::string> LearningFolderPath(std::u16string_view name) {
    const std::string element = GetFileNameWithExtension(Narrow(name));
    if (element.empty() || element == "." || element == ".." || element.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    const std::string folder = GetUserDataFolder(kLearningFolder);
    if (folder.empty()) return std::nullopt;
    return folder + '/' + element;
}

constexpr char16_t kDefaultUserDictionaryDisplayName[] = u"ユーザ辞書（標準）";
constexpr char16_t kDefaultUserDictionaryStem[] = u"_PENNAROUSER";

}  // namespace

std::u16string GetDictionaryFileExtension(LONG kind) {
    const Kind* found = FindKind(kind);
    return found ? found->extension : u"";
}

int NewFileNameLimit(LONG kind) {
    const Kind* found = FindKind(kind);
    return found ? found->nameLimit : -1;
}

std::optional<std::u16string> DictionaryInformationErrorText(INT code, std::u16string_view uiLanguage) {
    if ((static_cast<unsigned>(code) & 0x20000000u) != 0) {
        const bool english = uiLanguage == u"English";
        switch (code) {
            case kDictionaryListFailed:
                return english ? u"GetAvailableDictionaries() Error" : u"GetAvailableDictionaries() に失敗";
            case kNewUserDictionaryFailed:
                return english ? u"CreateNewUserDictionary() Error" : u"CreateNewUserDictionary() に失敗";
            default: return std::nullopt;
        }
    }
    const char16_t* text = SystemErrorText(static_cast<DWORD>(code));
    if (text == nullptr) return std::nullopt;
    return std::u16string(text);
}

std::vector<std::u16string> ListUserFilesOfKind(LONG kind) {
    switch (kind) {
        case kTechnicalDictionaryKind: return ListUserDataFiles({}, kTechnicalDictionaryExtension);
        case kLearningDataKind: return ListUserDataFiles(kLearningFolder, kLearningExtension);
        default: break;
    }
    const Kind* found = FindKind(kind);
    if (found == nullptr || found->folder == nullptr) return {};
    return ListUserDataFiles(found->folder, found->extension);
}

std::u16string UserFilePathOfKind(LONG kind, std::u16string_view name) {
    const Kind* found = FindKind(kind);
    if (found == nullptr || found->folder == nullptr) return u"";
    return Wide(GetUserDataFilePath(found->folder, name, found->extension));
}

std::u16string GetMangledDictionaryName(std::u16string_view name, std::u16string_view extension,
                                        const std::vector<std::u16string>& technicalFiles,
                                        const std::vector<std::u16string>& technicalNames) {
    std::u16string base;
    if (name.find(u'\\') != std::u16string_view::npos) {
        base = GetFileStem(name);
    } else {
        base = name;
        if (EqualIgnoringCase(extension, kUserDictionaryExtension) && name == kDefaultUserDictionaryDisplayName) {
            base = kDefaultUserDictionaryStem;
        } else if (EqualIgnoringCase(extension, kTechnicalDictionaryExtension)) {
            for (std::size_t i = 0; i < technicalNames.size() && i < technicalFiles.size(); ++i) {
                if (EqualIgnoringCase(technicalNames[i], name)) {
                    base = GetFileStem(technicalFiles[i]);
                    break;
                }
            }
        }
    }
    base += extension;
    if (EqualIgnoringCase(extension, kSystemDictionaryExtension)) return MakeBuiltInLocation(base);
    return MakeFileLocation(base);
}

namespace {

// The user dictionary file of a client's name (its stem), or nothing when
// the folder cannot be made (the path would start at the root).
std::optional<std::string> UserDictionaryPath(std::u16string_view name) {
    if (GetUserDataFolder(kUserDictionaryFolder).empty()) return std::nullopt;
    return GetUserDataFilePath(kUserDictionaryFolder, name, kUserDictionaryExtension);
}

}  // namespace

bool IsUserDictionaryInUse(std::u16string_view name) {
    const std::optional<std::string> path = UserDictionaryPath(name);
    return path && IsUserDictionaryFileOpen(Wide(*path));
}

INT CreateUserDictionaryFile(std::u16string_view name,
                             const std::function<HRESULT(const std::u16string& path)>& create) {
    try {
        const std::optional<std::string> path = UserDictionaryPath(name);
        if (!path) return kNewUserDictionaryFailed;
        if (create) {
            struct stat status {};
            if (::stat(path->c_str(), &status) == 0) return static_cast<INT>(ERROR_FILE_EXISTS);  // left alone
            return SUCCEEDED(create(Wide(*path))) ? 0 : kNewUserDictionaryFailed;
        }
        // Made new, never over an existing file, and released at once.
        ComPtr<IDispatch> file;
        OpenEJUserDictionaryFile(&file, Wide(*path), 0);
        return 0;
    } catch (const HResultError& error) {
        return error.hr == STG_E_FILEALREADYEXISTS ? static_cast<INT>(ERROR_FILE_EXISTS) : kNewUserDictionaryFailed;
    } catch (...) {
        return kNewUserDictionaryFailed;
    }
}

INT DeleteUserDictionaryFile(std::u16string_view name) {
    const std::optional<std::string> path = UserDictionaryPath(name);
    if (!path) return static_cast<INT>(ERROR_PATH_NOT_FOUND);
    if (IsUserDictionaryFileOpen(Wide(*path))) return static_cast<INT>(ERROR_SHARING_VIOLATION);
    if (unlink(path->c_str()) != 0) return static_cast<INT>(SystemErrorOfErrno(errno));
    return 0;
}

std::optional<INT> CreateRuleFileOfKind(LONG kind, std::u16string_view name) {
    const Kind* found = FindRuleKind(kind);
    if (found == nullptr) return std::nullopt;
    const std::optional<std::string> path = RuleFilePath(*found, name);
    if (!path) return std::nullopt;
    return static_cast<INT>(SystemErrorOfErrno(CreateEmptyRuleFile(*path)));
}

std::optional<INT> DeleteRuleFileOfKind(LONG kind, std::u16string_view name) {
    const Kind* found = FindRuleKind(kind);
    if (found == nullptr) return std::nullopt;
    const std::optional<std::string> path = RuleFilePath(*found, name);
    if (!path) return std::nullopt;
    return static_cast<INT>(SystemErrorOfErrno(DeleteRuleFile(*path)));
}

std::optional<INT> CreateLearningFolder(std::u16string_view name) {
    const std::optional<std::string> path = LearningFolderPath(name);
    if (!path) return std::nullopt;
    try {
        EnsureFolder(*path);
    } catch (const std::system_error&) {
        // A level that cannot be made ends the work; the answer stays 0.
    }
    return 0;
}

std::optional<INT> DeleteLearningFolder(std::u16string_view name) {
    const std::optional<std::string> path = LearningFolderPath(name);
    if (!path) return std::nullopt;
    std::error_code error;
    for (std::filesystem::directory_iterator it(*path, error), end; !error && it != end; it.increment(error)) {
        std::error_code kindError;
        // A link is removed itself, never what it leads to.
        if (it->symlink_status(kindError).type() == std::filesystem::file_type::directory) continue;
        std::error_code ignored;
        std::filesystem::remove(it->path(), ignored);
    }
    std::error_code ignored;
    std::filesystem::remove(*path, ignored);  // only when it is empty now
    return 0;
}

}  // namespace pennaro
