#include "engine/je/service/JeDictionaryKinds.h"

#include <filesystem>
#include <system_error>

#include "engine/common/DictionaryLocationNames.h"
#include "engine/common/UserDataFolder.h"
#include "engine/je/wrapper/JeDictionaryInformationFiles.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {
namespace {

constexpr std::u16string_view kDefaultUserFileStem = u"_PENNAROUSER";

std::string Narrow(std::u16string_view text) { return ConvertWideToNarrowAnsi(std::u16string(text)); }

std::u16string_view LastElement(std::u16string_view name) {
    const std::size_t at = name.find_last_of(u"\\/:");
    return at == std::u16string_view::npos ? name : name.substr(at + 1);
}

std::string InFolder(const std::string& folder, const std::string& file) {
    return folder.empty() ? std::string() : folder + '/' + file;
}

}  // namespace

std::u16string_view ExtensionOf(std::u16string_view name) {
    const std::u16string_view element = LastElement(name);
    const std::size_t dot = element.rfind(u'.');
    return dot == std::u16string_view::npos ? std::u16string_view() : element.substr(dot);
}

bool IsDictionaryOfKind(std::u16string_view name, DictionaryKind kind) {
    return EqualsIgnoringAsciiCase(ExtensionOf(name), SuffixOf(kind));
}

std::string BackingFilePath(std::u16string_view name) {
    const std::string stem = Narrow(GetFileStem(name));
    const std::string file = Narrow(LastElement(name));
    if (IsDictionaryOfKind(name, DictionaryKind::Memory)) {
        const std::string user = GetUserDataFolder(kJeUserFolder);
        return user.empty() ? std::string()
                            : InFolder(user + '/' + kJeMemorySubfolder, stem + ".tmd");
    }
    if (IsDictionaryOfKind(name, DictionaryKind::Technical)) {
        return InFolder(GetTechDictFolder(), stem + ".jtd");
    }
    if (IsDictionaryOfKind(name, DictionaryKind::User)) {
        return InFolder(GetUserDataFolder(kJeUserFolder), stem + ".jud");
    }
    if (IsDictionaryOfKind(name, DictionaryKind::SentenceEnd)) {
        return InFolder(GetUserDataFolder(kJeSentenceEndFolder), file);
    }
    if (IsDictionaryOfKind(name, DictionaryKind::PreEdit)) {
        return InFolder(GetUserDataFolder(kJePreEditFolder), file);
    }
    if (IsDictionaryOfKind(name, DictionaryKind::PostEdit)) {
        return InFolder(GetUserDataFolder(kJePostEditFolder), file);
    }
    return {};
}

bool IsValidDictionary(std::u16string_view name) {
    if (IsDictionaryOfKind(name, DictionaryKind::System)) return true;
    const std::string path = BackingFilePath(name);
    if (path.empty()) return false;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

std::u16string SystemDictionaryDisplayName(bool japaneseUi) {
    return japaneseUi ? u"Quillon J to E システム辞書" : u"Quillon J to E System Dictionary";
}

std::u16string UserDictionaryDisplayName(std::u16string_view name, bool japaneseUi) {
    std::u16string pretty = GetFileStem(name);
    if (EqualsIgnoringAsciiCase(std::u16string_view(pretty), kDefaultUserFileStem)) {
        pretty = japaneseUi ? u"ユーザ辞書（標準）" : u"User Dictionary (Default)";
    }
    if (!pretty.empty() && pretty.back() == u'_') pretty.pop_back();
    return pretty;
}

std::u16string MemoryDisplayName(std::u16string_view name, bool japaneseUi) {
    const std::u16string stem = GetFileStem(name);
    if (EqualsIgnoringAsciiCase(std::u16string_view(stem), kDefaultUserFileStem)) {
        return japaneseUi ? u"事例文ファイル（標準）" : u"User TMA File (Default)";
    }
    return stem;
}

std::u16string TechnicalDictionaryDisplayName(std::u16string_view name, bool japaneseUi) {
    const std::u16string stem = GetFileStem(name);
    if (!japaneseUi) return stem;
    const TechnicalDictionaryNames technical = ReadTechnicalDictionaryNames();
    for (std::size_t i = 0; i < technical.fileNames.size(); ++i) {
        if (EqualsIgnoringAsciiCase(std::u16string_view(GetFileStem(technical.fileNames[i])),
                                    std::u16string_view(stem))) {
            return technical.displayNames[i];
        }
    }
    return stem;
}

}  // namespace pennaro::je
