#pragma once
// Everything the core reads while it translates, opened once: the
// dictionaries in stacking order, the morphology, grammar and transfer tables.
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

struct CoreData {
    std::vector<Dictionary_EX> dictionaries;
    MorphologyTableSet morphology;
    std::shared_ptr<const GrammarTables> grammar;
    std::shared_ptr<const TransferTables> rules;

    // Throws CoreDataError.
    static CoreData Load(const CoreDataPaths& paths);
};

}  // namespace pennaro
