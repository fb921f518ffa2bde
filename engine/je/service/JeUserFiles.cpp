#include "engine/je/service/JeUserFiles.h"

#include <algorithm>
#include <filesystem>

#include "engine/common/DictionaryLocationNames.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/common/UserDataFolder.h"
#include "engine/common/UserRuleFiles.h"
#include "engine/je/wrapper/JeDictionaryInformationFiles.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "platform/files/PathHelpers.h"
#include "platform/files/SystemErrors.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {
namespace {

constexpr std::u16string_view kNewNameCharacters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
constexpr char16_t kDefaultUserDictionaryName[] = u"ユーザ辞書（標準）";
constexpr char16_t kDefaultMemoryName[] = u"事例文ファイル（標準）";
constexpr char16_t kDefaultFileStem[] = u"_PENNAROUSER";
// The library's number for a name it does not take, and the system's.
constexpr INT kBadLibraryName = 1025;
constexpr INT kErrorInvalidName = 123;

std::string Utf8(std::u16string_view text) { return ConvertWideToNarrow(std::u16string(text), kCodePageUtf8); }
std::u16string WideOfUtf8(std::string_view text) { return ConvertNarrowToWide(std::string(text), kCodePageUtf8); }

bool EqualWithoutCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return ToWideUpper(x) == ToWideUpper(y);
           });
}

const char* FolderOfRuleKind(LONG kind) {
    switch (kind) {
        case kJeSentenceEndKind: return kJeSentenceEndFolder;
        case kJePreEditKind: return kJePreEditFolder;
        case kJePostEditKind: return kJePostEditFolder;
        default: return nullptr;
    }
}

// The name a client gave, as a file name of its kind's folder: what follows
// "file:///", refused (none) when it could reach outside the folder.
std::optional<std::u16string> BareName(std::u16string_view name) {
    if (IsFileLocation(name)) name.remove_prefix(std::u16string_view(kFileLocationPrefix).size());
    // The one checker of names joined to the user's folders.
    if (!RuleFilePathInFolder(".", Utf8(name))) return std::nullopt;
    return std::u16string(name);
}

// The files of a folder with the extension (any case), sorted.
std::vector<std::u16string> FilesWithExtension(const std::string& folder, std::u16string_view extension) {
    std::vector<std::u16string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        const std::u16string name = WideOfUtf8(entry.path().filename().string());
        if (HasExtension(name, extension)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::u16string LearningName(std::u16string name) {
    if (!name.empty() && name.back() != u'_') name += u'_';
    return name;
}

// A vendor-kept file under a lock on a copy of the engine's preferences with
// an empty dictionary list (learning off for a learning dictionary).
HRESULT LibraryFileOperation(LONG kind, BSTR name, IDispatch* enginePreferences, INT* result, bool create) {
    if (name == nullptr) return E_FAIL;
    const std::optional<std::u16string> bare = BareName(BstrView(name));
    if (!bare) {
        if (result == nullptr) return E_POINTER;
        *result = kBadLibraryName;
        return S_OK;
    }
    return WithJeErrorCode(result, [&] {
        std::u16string stem = GetFileStem(*bare);
        ComPtr<IDispatch> copy = JePreferencesCopy(enginePreferences, {});
        if (kind == kJeLearningDictionaryKind) {
            stem = LearningName(std::move(stem));
            PreferencesAccessor(copy.Get()).PutPreferenceA("UseLearning", "0");
        }
        VendorEngineLock lock(copy.Get());
        if (kind == kJeMemoryKind) {
            if (create)
                lock.CreateMemory(stem);
            else
                lock.RemoveMemory(stem);
        } else if (create) {
            lock.CreateUserDictionary(stem);
        } else {
            lock.DeleteUserDictionary(stem);
        }
    });
}

HRESULT RuleFileOperation(LONG kind, BSTR name, INT* result, bool create) {
    if (name == nullptr) return E_FAIL;
    if (result == nullptr) return E_POINTER;
    const std::optional<std::string> path = JeRuleFilePath(kind, BstrView(name));
    if (!path) {
        *result = kErrorInvalidName;
        return S_OK;
    }
    const int error = create ? CreateEmptyRuleFile(*path) : DeleteRuleFile(*path);
    *result = static_cast<INT>(SystemErrorOfErrno(error));
    return S_OK;
}

HRESULT UserFileOperation(LONG kind, BSTR name, IDispatch* enginePreferences, INT* result, bool create) {
    switch (kind) {
        case kJeUserDictionaryKind:
        case kJeMemoryKind:
        case kJeLearningDictionaryKind:
            return LibraryFileOperation(kind, name, enginePreferences, result, create);
        case kJeSentenceEndKind:
        case kJePreEditKind:
        case kJePostEditKind:
            return RuleFileOperation(kind, name, result, create);
        default:
            return E_FAIL;
    }
}

}  // namespace

std::u16string JeKindExtension(LONG kind) {
    switch (kind) {
        case kJeSystemDictionaryKind: return u".SDJE";
        case kJeUserDictionaryKind: return u".MQUJE";
        case kJeMemoryKind: return u".MQMJE";
        case kJeSentenceEndKind: return u".SEFJE";
        case kJePreEditKind: return u".PREJE";
        case kJePostEditKind: return u".PSTJE";
        case kJeTechnicalDictionaryKind: return u".MQTJE";
        case kJeLearningDictionaryKind: return u".MQUJE";
        default: return u"";
    }
}

int JeNewFileNameLimit(LONG kind) {
    switch (kind) {
        case kJeUserDictionaryKind:
        case kJeMemoryKind: return 15;
        case kJeSentenceEndKind:
        case kJePreEditKind:
        case kJePostEditKind: return 32;
        case kJeLearningDictionaryKind: return 14;
        default: return -1;
    }
}

INT CheckJeNewFileName(LONG kind, std::u16string_view name) {
    if (kind != kJeUserDictionaryKind && kind != kJeMemoryKind && kind != kJeLearningDictionaryKind) return 0;
    if (name.find_first_not_of(kNewNameCharacters) != std::u16string_view::npos) return kJeNameHasBadCharacter;
    if (!name.empty() && (name.front() == u'_' || name.back() == u'_')) return kJeNameHasEdgeUnderscore;
    return 0;
}

std::optional<std::u16string> JeNameCheckText(INT code, std::u16string_view uiLanguage) {
    if (code != kJeNameHasBadCharacter && code != kJeNameHasEdgeUnderscore) return std::nullopt;
    if (uiLanguage == u"English") return std::u16string(u"Invalid Dictionary Name");
    if (code == kJeNameHasBadCharacter)
        return std::u16string(
            u"名前に使用できるのは、半角の英大文字（A-Z）と半角の数字（0-9）と半角のアンダーバー（_）だけです。");
    return std::u16string(u"アンダーバー（_）は、名前の最初または最後には使用できません。");
}

std::u16string JeMangledName(LONG kind, std::u16string_view name) {
    std::u16string text(name);
    if (kind == kJeLearningDictionaryKind && !IsFileLocation(text)) {
        if (text.empty() || text.back() != u'_') text += u'_';
    }
    const std::u16string extension = JeKindExtension(kind);
    if (text.find(u'\\') != std::u16string::npos) {
        text = GetFileStem(text);
    } else if (EqualWithoutCase(extension, u".MQTJE")) {
        const TechnicalDictionaryNames technical = ReadTechnicalDictionaryNames();
        for (std::size_t i = 0; i < technical.displayNames.size(); ++i) {
            if (!EqualWithoutCase(technical.displayNames[i], text)) continue;
            text = GetFileStem(technical.fileNames[i]);
            break;
        }
    } else if ((extension == u".MQUJE" && text == kDefaultUserDictionaryName) ||
               (extension == u".MQMJE" && text == kDefaultMemoryName)) {
        text = kDefaultFileStem;
    }
    text += extension;
    if (EqualWithoutCase(extension, u".SDJE")) return MakeBuiltInLocation(text);
    return MakeFileLocation(text);
}

std::vector<std::u16string> JeFileLocations(const std::vector<std::u16string>& names, std::u16string_view extension,
                                            const std::vector<std::u16string>& builtIn) {
    std::u16string upper(extension);
    for (char16_t& c : upper) c = ToWideUpper(c);
    std::vector<std::u16string> locations;
    for (const std::u16string& name : names) {
        const std::u16string file = name + upper;
        if (std::find(builtIn.begin(), builtIn.end(), file) != builtIn.end()) continue;
        locations.push_back(MakeFileLocation(file));
    }
    return locations;
}

std::optional<std::string> JeRuleFilePath(LONG kind, std::u16string_view name) {
    const char* folder = FolderOfRuleKind(kind);
    if (folder == nullptr) return std::nullopt;
    const std::optional<std::u16string> bare = BareName(name);
    if (!bare) return std::nullopt;
    const std::string folderPath = GetUserDataFolder(folder);
    if (folderPath.empty()) return std::nullopt;
    return RuleFilePathInFolder(folderPath, Utf8(GetFileStem(*bare) + JeKindExtension(kind)));
}

std::vector<std::u16string> ListJeUserFiles(LONG kind, IDispatch* enginePreferences) {
    const std::vector<std::u16string> builtIn = ReadBuiltInDictionaryNames();
    if (const char* folder = FolderOfRuleKind(kind)) {
        const std::string path = GetUserDataFolder(folder);
        return JeFileLocations(path.empty() ? std::vector<std::u16string>() : FilesWithExtension(path, JeKindExtension(kind)),
                               u"", builtIn);
    }
    if (kind != kJeUserDictionaryKind && kind != kJeMemoryKind && kind != kJeTechnicalDictionaryKind &&
        kind != kJeLearningDictionaryKind)
        return {};
    ComPtr<IDispatch> copy = JePreferencesCopy(enginePreferences, {});
    VendorEngineLock lock(copy.Get());
    switch (kind) {
        case kJeUserDictionaryKind: return JeFileLocations(lock.GetUserDictionaryNames(), u".MQUJE", builtIn);
        case kJeMemoryKind: return JeFileLocations(lock.GetMemoryList(), u".MQMJE", builtIn);
        case kJeTechnicalDictionaryKind: return JeFileLocations(lock.GetTechnicalDictionaryNames(), u".MQTJE", builtIn);
        default: return JeFileLocations(lock.GetReservedUserDictionaryNames(), u".MQUJE", builtIn);
    }
}

HRESULT CreateJeUserFile(LONG kind, BSTR name, IDispatch* enginePreferences, INT* result) {
    return UserFileOperation(kind, name, enginePreferences, result, true);
}

HRESULT DeleteJeUserFile(LONG kind, BSTR name, IDispatch* enginePreferences, INT* result) {
    return UserFileOperation(kind, name, enginePreferences, result, false);
}

ComPtr<IDispatch> JePreferencesCopy(IDispatch* preferences, const std::vector<std::u16string>& list) {
    ComPtr<ITranslationPreferences2> original;
    if (preferences == nullptr ||
        FAILED(preferences->QueryInterface(IidOf<ITranslationPreferences2>(), original.AsOutVoid())))
        throw static_cast<long>(E_NOINTERFACE);
    ComPtr<IDispatch> copy;
    if (const HRESULT hr = original->Clone(&copy); FAILED(hr)) throw static_cast<long>(hr);
    if (!copy) throw static_cast<long>(E_FAIL);
    PreferencesAccessor(copy.Get()).PutDictionaryList(list);
    return copy;
}

}  // namespace pennaro::je
