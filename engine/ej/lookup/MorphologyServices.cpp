/*
 * Binds the morphology tables into the two callbacks that lookup calls for word templates and for
 * guesses at unknown words.
 */
#include "engine/ej/lookup/MorphologyServices.h"

#include "engine/ej/morphology/WordTemplates.h"

namespace pennaro {

LookupServices MakeLookupServices(std::shared_ptr<const MorphologyTables> tables) {
    LookupServices services;
    // Each callback captures its own copy of the shared pointer, so either one alone keeps the
    // tables in memory after this function returns.
    services.applyWordTemplate = [tables](const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                                          const std::string& headword,
                                          const std::string& translation,
                                          const std::string& label) {
        ApplyWordTemplateByLabel(*tables, finePOS, paraphrase, headword, translation, label);
    };
    services.addGuessedEntries = [tables](const std::string& word, bool skipCommon,
                                          const Dictionary_EX& dictionary) {
        std::vector<Paraphrase_EX> guesses;
        AddGuessedEntries(*tables, guesses, word, skipCommon, dictionary);
        // Lookup charts FinePOS handles, so each guessed paraphrase is traded for the one it
        // belongs to, in the same order.
        std::vector<FinePOS_EX> finePOSes;
        finePOSes.reserve(guesses.size());
        for (const Paraphrase_EX& guess : guesses) finePOSes.push_back(guess.GetFinePOS());
        return finePOSes;
    };
    return services;
}

}  // namespace pennaro
