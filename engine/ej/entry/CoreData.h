#pragma once
// Everything the core reads while it translates: its own tables (features,
// morphology, grammar, transfer rules), read once per data folder and shared
// read-only by every translator, and the dictionaries in stacking order,
// which the caller opens (the engine service from a preference set).
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro {

class GrammarTables;
class TransferTables;

// A file the core needs cannot be opened or read; the message names it.
class CoreDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char kSystemDictionaryFileName[] = "Quillon E to J Dictionary.sdej";

struct CoreDataPaths {
    // Compiled dictionaries, in stacking order.
    std::vector<std::string> dictionaries;
    std::string features;    // EJFeatures.dat
    std::string morphology;  // EJMorphology.dat
    std::string grammar;     // EJGrammar.dat
    std::string rules;       // EJTransfer.dat

    // The files of a data folder, the system dictionary alone in the list.
    static CoreDataPaths InDataFolder(const std::string& folder);
};

struct CoreTables {
    MorphologyTableSet morphology;
    std::shared_ptr<const GrammarTables> grammar;
    std::shared_ptr<const TransferTables> rules;

    // Reads the tables of `paths` (its dictionaries are not opened). Throws
    // CoreDataError.
    static CoreTables Load(const CoreDataPaths& paths);
};

// The tables of `paths`, read on the first request and shared by every later
// request for the same files (a failed read is retried next time). Throws
// CoreDataError.
std::shared_ptr<const CoreTables> SharedCoreTables(const CoreDataPaths& paths);

struct CoreData {
    std::vector<Dictionary_EX> dictionaries;
    MorphologyTableSet morphology;
    std::shared_ptr<const GrammarTables> grammar;
    std::shared_ptr<const TransferTables> rules;

    CoreData() = default;
    CoreData(const CoreTables& tables, std::vector<Dictionary_EX> openedDictionaries);

    // The tables and the compiled dictionaries of `paths`, for programs that
    // name their files themselves. Throws CoreDataError.
    static CoreData Load(const CoreDataPaths& paths);
};

}  // namespace pennaro
