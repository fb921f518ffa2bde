#pragma once
// How the engine runs a caller's translation: a job whose worker reads the
// caller's preferences and builds the chain they ask for.
//
//   ComPtr<IBackgroundTranslation2> job;
//   CreateBackgroundTranslation(MakePreferencesJobPlanner(settings), &job);
//   job->Start(preferences, source, sink, progress, errorInterface, context);
//
// On the worker, the plan makes LocalPreferences over the preferences and the
// error interface and takes its decoded record (a failure to decode is
// reported there once), takes the translation gate (exclusively when the
// record lists memory archives) and builds the plain chain over the core
// tables of the data folder; the markup chain when the HTML or SGML
// preference is on, started inside the markup that the strings of a start
// context offering IStringArrayTranslationContext name (any other context is
// ignored).
//
// A plan also makes the chain of alternate translations (MakeAlternateChain
// below); a context whose strings cannot all be read counts as none there.
//
// Every rule file the preferences name that the chain cannot load is
// reported once to the error interface as a warning (severity 1, code 2,
// the file's path) and the job translates without it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/BackgroundTranslation.h"
#include "engine/ej/service/DecorePrefs.h"

namespace pennaro {

class LocalPreferences;
class SentenceOutcomeObserver;
class ZREJBTranslator;

// What the engine adds to the caller's interfaces; copied into the planner.
struct TranslationJobSettings {
    // The folder of the core's tables (EJMorphology.dat, ...); empty means
    // ProgramFolder() as the job starts. Dictionaries come from the
    // preferences.
    std::string dataFolder;
    // Accept preferences that name no system dictionary.
    bool noSystemDictionaryAllowed = false;
    // Each chunk the source returns through ReadCharacters ends a sentence;
    // the sentence-end finder still splits inside it.
    bool sentencePerChunk = false;
    // Told of each sentence's outcome, on the worker thread; may be null.
    std::shared_ptr<SentenceOutcomeObserver> outcomeObserver;
};

TranslationJobPlanner MakePreferencesJobPlanner(TranslationJobSettings settings = {});

// The chain of alternate translations the preferences call for: the markup
// alternate chain (started inside the context strings' markup) when HTML or
// SGML is on, else the plain one, which is given neither the context nor the
// error interface.
std::unique_ptr<ZREJBTranslator> MakeAlternateChain(const LocalPreferences& preferences,
                                                    IDispatch* preferencesObject,
                                                    const std::vector<std::u16string>& contextStrings,
                                                    IUnknown* source, IUnknown* sink, const DecorePrefs& prefs,
                                                    const CoreTables& tables, IDispatch* errorInterface,
                                                    std::uint32_t selectionStart, std::uint32_t selectionEnd);

}  // namespace pennaro
