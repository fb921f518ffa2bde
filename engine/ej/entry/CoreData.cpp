#include "engine/ej/entry/CoreData.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "engine/ej/compiled/CompiledDictionary.h"
#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/grammar/GrammarTableFile.h"
#include "engine/ej/morphology/MorphologyTableFile.h"
#include "engine/ej/transfer/TransferTableFile.h"

namespace pennaro {
namespace {

// Opening a missing file through a table loader would tell only that it is
// damaged; say what is wrong with it instead.
void CheckReadable(const std::string& path, const char* what) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CoreDataError(std::string("cannot open ") + what + " " + path + ": " + std::strerror(errno));
    ::close(fd);
}

template <typename Load>
auto LoadFile(const std::string& path, const char* what, Load load) {
    CheckReadable(path, what);
    try {
        return load();
    } catch (const std::exception& e) {
        throw CoreDataError(std::string("cannot read ") + what + " " + path + ": " + e.what());
    }
}

Dictionary_EX OpenDictionary(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CoreDataError("cannot open dictionary " + path + ": " + std::strerror(errno));
    try {
        return ReadCompiledDictionary(fd);
    } catch (const std::exception& e) {
        throw CoreDataError("cannot read dictionary " + path + ": " + e.what());
    }
}

}  // namespace

CoreDataPaths CoreDataPaths::InDataFolder(const std::string& folder) {
    CoreDataPaths paths;
    paths.dictionaries.push_back(folder + "/" + kSystemDictionaryFileName);
    paths.features = folder + "/EJFeatures.dat";
    paths.morphology = folder + "/" + kMorphologyTableFileName;
    paths.grammar = folder + "/EJGrammar.dat";
    paths.rules = folder + "/EJTransfer.dat";
    return paths;
}

CoreTables CoreTables::Load(const CoreDataPaths& paths) {
    CoreTables tables;
    std::shared_ptr<const FeatureTable> features = LoadFile(
        paths.features, "feature table", [&] { return LoadFeatureTable(paths.features); });
    tables.morphology.features = features;
    tables.morphology.morphology = LoadFile(paths.morphology, "morphology table",
                                            [&] { return LoadMorphologyTables(paths.morphology); });
    tables.grammar = LoadFile(paths.grammar, "grammar table",
                              [&] { return LoadGrammarTables(paths.grammar, features); });
    tables.rules = LoadFile(paths.rules, "transfer rule table",
                            [&] { return LoadTransferTables(paths.rules); });
    return tables;
}

std::shared_ptr<const CoreTables> SharedCoreTables(const CoreDataPaths& paths) {
    using Key = std::tuple<std::string, std::string, std::string, std::string>;
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<const CoreTables>> read;
    const Key key{paths.features, paths.morphology, paths.grammar, paths.rules};
    // Reading under the lock: a second request for the same files waits for
    // the first instead of reading them again.
    std::lock_guard lock(mutex);
    auto& tables = read[key];
    if (!tables) tables = std::make_shared<const CoreTables>(CoreTables::Load(paths));
    return tables;
}

CoreData::CoreData(const CoreTables& tables, std::vector<Dictionary_EX> openedDictionaries)
    : dictionaries(std::move(openedDictionaries)),
      morphology(tables.morphology),
      grammar(tables.grammar),
      rules(tables.rules) {}

CoreData CoreData::Load(const CoreDataPaths& paths) {
    std::vector<Dictionary_EX> dictionaries;
    for (const std::string& path : paths.dictionaries) dictionaries.push_back(OpenDictionary(path));
    return CoreData(CoreTables::Load(paths), std::move(dictionaries));
}

}  // namespace pennaro
