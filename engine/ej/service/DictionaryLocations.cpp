#include "engine/ej/service/DictionaryLocations.h"

#include "engine/common/UserDataFolder.h"
#include "engine/ej/service/EngineExceptions.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/UserDataLocations.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

constexpr std::string_view kBuiltIn = "builtin://";
constexpr std::string_view kFile = "file:///";

struct SuffixFolder {
    std::string_view suffix;
    const char* folder;  // null: the technical dictionary folder
};

constexpr SuffixFolder kFolders[] = {
    {".MQMEJ", kMemoryArchiveFolder},  {".TD", nullptr},
    {".MQUEJ", kUserDictionaryFolder}, {".SEFEJ", kSentenceEndRuleFolder},
    {".PREEJ", kPreEditRuleFolder},    {".PSTEJ", kPostEditRuleFolder},
};

}  // namespace

std::string_view LastPathElement(std::string_view location) {
    const std::size_t at = location.find_last_of("\\/");
    return at == std::string_view::npos ? location : location.substr(at + 1);
}

bool HasDictionarySuffix(std::string_view location, std::string_view suffix) {
    const std::string_view element = LastPathElement(location);
    const std::size_t dot = element.rfind('.');
    return dot != std::string_view::npos && EqualsIgnoringAsciiCase(element.substr(dot), suffix);
}

std::string NormalizeSystemDictionaryLocation(std::string_view location) {
    if (HasDictionarySuffix(location, ".SDEJ") && !location.starts_with(kBuiltIn)) {
        return std::string(kBuiltIn) + std::string(location);
    }
    return std::string(location);
}

std::string DictionaryLocationToPath(std::string_view location) {
    if (location.empty()) return {};
    const std::string element(LastPathElement(location));
    // Every system dictionary, whatever its location says, and every other
    // built-in file come from the program folder, under the file's name.
    if (HasDictionarySuffix(location, ".SDEJ") || location.starts_with(kBuiltIn)) {
        return GetProgramFolder(element);
    }
    for (const SuffixFolder& kind : kFolders) {
        if (!HasDictionarySuffix(location, kind.suffix)) continue;
        const std::string folder =
            kind.folder ? GetUserDataFolder(kind.folder) : GetTechnicalDictionaryFolder();
        return folder + '/' + element;
    }
    return '/' + element;
}

std::string StripFileLocation(std::string_view location) {
    if (location.starts_with(kFile)) location.remove_prefix(kFile.size());
    return std::string(location);
}

std::string LearningFolderName(std::string_view learningDirectory) {
    const std::string name = StripFileLocation(learningDirectory);
    const bool oneElement =
        name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
    if (!oneElement) throw LearningDirectoryNotFullPath(std::string(learningDirectory));
    return name;
}

}  // namespace pennaro
