#include "engine/ej/service/DictionaryLoading.h"

#include "engine/ej/service/MemoryArchiveStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/TranslationErrorHelper.h"
#include "engine/common/UserDataFolder.h"
#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/compiled/CorruptDictionary.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"
#include "engine/ej/morphology/MorphologyTableFile.h"
#include "engine/ej/service/DecorePrefs.h"
#include "engine/ej/service/DictionaryListFiles.h"
#include "engine/ej/service/DictionaryLocations.h"
#include "engine/ej/service/DictionaryNames.h"
#include "engine/ej/service/EngineExceptions.h"
#include "engine/ej/service/PreferenceVocabulary.h"
#include "engine/ej/service/ProgramFolder.h"
#include "engine/ej/service/SymbolicLinks.h"
#include "engine/ej/service/UserDataLocations.h"
#include "engine/ej/userdict/UserDictionaryInterfaces.h"
#include "engine/ej/userdict/UserDictionaryOpening.h"
#include "platform/files/FileException.h"
#include "platform/files/SuitePaths.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr std::uint32_t kFirstArchiveNumber = 1000;
constexpr std::uint32_t kUserDictionaryCounterStart = 10000;

struct Openers {
    std::mutex mutex;
    UserDictionaryOpener user;
    MemoryArchiveOpener archive;
    std::vector<std::string> hostUserDictionaries;
};

Openers& TheOpeners() {
    static Openers openers;
    return openers;
}

// The morphology tables of the program folder, read once per folder.
std::shared_ptr<const MorphologyTables> ProgramFolderMorphology() {
    static std::mutex lock;
    static std::string folder;
    static std::shared_ptr<const MorphologyTables> tables;
    const std::string path = GetProgramFolder(kMorphologyTableFileName);
    std::lock_guard hold(lock);
    if (!tables || folder != path) {
        try {
            tables = LoadMorphologyTables(path);
        } catch (const std::exception&) {
            throw FileException(path);
        }
        folder = path;
    }
    return tables;
}

Dictionary_EX OpenUserDictionaryFile(const std::string& path, std::uint16_t number) {
    return OpenUserDictionaryForEngine(path, number, ProgramFolderMorphology());
}

std::vector<std::string> HostUserDictionaries() {
    Openers& o = TheOpeners();
    std::lock_guard lock(o.mutex);
    return o.hostUserDictionaries;
}

UserDictionaryOpener CurrentUserOpener() {
    Openers& o = TheOpeners();
    std::lock_guard lock(o.mutex);
    return o.user ? o.user : UserDictionaryOpener(&OpenUserDictionaryFile);
}

MemoryArchiveOpener CurrentArchiveOpener() {
    Openers& o = TheOpeners();
    std::lock_guard lock(o.mutex);
    return o.archive ? o.archive : MemoryArchiveOpener(&OpenMemoryArchive);
}

Dictionary_EX OpenCompiled(const std::string& path) {
    const std::string resolved = ResolveShellLinks(path);
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowFileExceptionForErrno(path);
    return ReadCompiledDictionary(fd);
}

void AttachLearning(const Dictionary_EX& dictionary, const std::string& path,
                    const std::string& learningFolder, IDispatch* errorInterface) {
    try {
        auto* learning = dictionary.GetLearningInterface(false);
        if (learning == nullptr) return;
        EnsureFolder(learningFolder);
        const std::u16string stem = GetFileStem(ConvertNarrowToWideAnsi(path));
        const std::string weights =
            learningFolder + '/' + ConvertWideToNarrowAnsi(stem) + "- Weights.xml";
        learning->AttachLearningFile(weights.c_str());
    } catch (...) {
        try {
            ITranslationErrorHelper(errorInterface).LogError(2, 16);
        } catch (...) {
            // A warning that cannot be told changes nothing.
        }
    }
}

}  // namespace

void SetUserDictionaryOpener(UserDictionaryOpener opener) {
    Openers& o = TheOpeners();
    std::lock_guard lock(o.mutex);
    o.user = std::move(opener);
}

void SetHostUserDictionaryPaths(std::vector<std::string> paths) {
    Openers& o = TheOpeners();
    std::lock_guard lock(o.mutex);
    o.hostUserDictionaries = std::move(paths);
}

void SetMemoryArchiveOpener(MemoryArchiveOpener opener) {
    Openers& o = TheOpeners();
    std::lock_guard lock(o.mutex);
    o.archive = std::move(opener);
}

void CheckDictionaryLocation(const std::string& location, IDispatch* errorInterface) {
    const std::string normalized = NormalizeSystemDictionaryLocation(location);
    const std::string path = DictionaryLocationToPath(location);
    if (HasDictionarySuffix(normalized, ".MQMEJ")) {
        CurrentArchiveOpener()(path, kFirstArchiveNumber);
        return;
    }
    std::uint32_t userCounter = kUserDictionaryCounterStart;
    OpenDictionary(path, std::nullopt, errorInterface, userCounter);
}

Dictionary_EX OpenDictionary(const std::string& path,
                             const std::optional<std::string>& learningFolder,
                             IDispatch* errorInterface, std::uint32_t& userCounter) {
    try {
        if (HasDictionarySuffix(path, ".MQUEJ")) {
            ++userCounter;
            Dictionary_EX dictionary = CurrentUserOpener()(path, static_cast<std::uint16_t>(userCounter));
            // A user dictionary keeps its learning in its own entries: a
            // learning folder only says that learning is on.
            if (learningFolder && IsUserDictionary(dictionary)) EnableUserDictionaryLearning(dictionary, true);
            return dictionary;
        }
        if (HasDictionarySuffix(path, ".SDEJ") || HasDictionarySuffix(path, ".TD")) {
            Dictionary_EX dictionary = OpenCompiled(path);
            if (learningFolder) AttachLearning(dictionary, path, *learningFolder, errorInterface);
            return dictionary;
        }
        throw FileException(path);
    } catch (const CorruptDictionary& e) {
        // Reported as a damaged dictionary, under the name it was opened by.
        if (e.FileName() == path) throw;
        throw CorruptDictionary(e.Reason(), e.IsOtherFormat(), path);
    } catch (const FileException& e) {
        if (e.FileName() == path) throw;
        throw FileException(path, e.ErrorNumber());
    }
}

Dictionary_EX OpenMainSystemDictionary(const std::optional<std::string>& learningFolder) {
    std::uint32_t userCounter = kUserDictionaryCounterStart;
    return OpenDictionary(GetProgramFolder(kMainSystemDictionaryName), learningFolder, nullptr,
                          userCounter);
}

void LoadDictionaries(CachedDecorePrefs& record, const PreferencesAccessor& preferences,
                      IDispatch* errorInterface,
                      const std::vector<std::string>& locationsAtGivenPath) {
    record.options.dictionaries.clear();
    record.options.archives.clear();
    record.names = {};

    std::optional<std::string> learningFolder;
    if (ReadFlagPreference(preferences, "UseLearning")) {
        const std::string name =
            LearningFolderName(preferences.GetPreferenceA("LearningDirectory"));
        if (name.empty()) throw UseLearningButNoLearningDirectorySpecified();
        const std::string base = GetUserDataFolder(kLearningFolder);
        if (base.empty()) throw LearningDirectoryNotFullPath(base);
        learningFolder = base + '/' + name;
    }
    std::uint32_t userCounter = kUserDictionaryCounterStart;

    std::vector<std::string> list = ConvertWideListToNarrow(preferences.GetDictionaryList());
    const bool allExtras = ReadFlagPreference(preferences, "UseCurrentNewsDictionary");
    std::vector<std::string> extras;
    for (const std::u16string& entry : GetBuiltInDictionaryList()) {
        const std::string narrow = ConvertWideToNarrowAnsi(entry);
        if (allExtras || HasDictionarySuffix(narrow, ".SDEJ"))
            extras.push_back("builtin://" + narrow);
    }
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (LastPathElement(*it) == kMainSystemDictionaryName) {
            list.insert(it, extras.begin(), extras.end());
            break;
        }
    }

    std::vector<std::string> atGivenPaths = locationsAtGivenPath;
    for (std::string& path : HostUserDictionaries()) atGivenPaths.push_back(std::move(path));

    bool systemDictionary = false;
    for (std::size_t position = 0; position < list.size(); ++position) {
        const std::string& location = list[position];
        std::string name = NormalizeSystemDictionaryLocation(location);
        const bool atGivenPath =
            std::find(atGivenPaths.begin(), atGivenPaths.end(), location) != atGivenPaths.end();
        const std::string path = atGivenPath ? location : DictionaryLocationToPath(location);
        const bool builtIn = location.starts_with("builtin://");
        if (HasDictionarySuffix(location, ".MQMEJ")) {
            const std::uint32_t number = kFirstArchiveNumber + static_cast<std::uint32_t>(position);
            record.options.archives.push_back(CurrentArchiveOpener()(path, number));
            record.names.Add(std::move(name), number);
            continue;
        }
        const bool system = HasDictionarySuffix(path, ".SDEJ");
        if (!system && !HasDictionarySuffix(location, ".TD") &&
            !HasDictionarySuffix(location, ".MQUEJ")) {
            continue;  // rule files are no dictionaries here
        }
        systemDictionary |= system;
        const bool withLearning = !(builtIn && !system);
        Dictionary_EX dictionary = OpenDictionary(
            path, withLearning ? learningFolder : std::nullopt, errorInterface, userCounter);
        record.options.dictionaries.push_back(dictionary);
        if (record.names.HasName(name)) continue;
        const std::uint32_t number = static_cast<std::uint16_t>(dictionary.GetDictionaryId());
        if (record.names.HasNumber(number)) {
            if (system) throw TooManySystemDictionariesSpecified();
            throw MoreThanOneTDWithSameIDSpecified();
        }
        record.names.Add(std::move(name), number);
    }
    if (!record.noSystemDictionaryAllowed && !systemDictionary) throw NoSystemDictionarySpecified();
}

}  // namespace pennaro
