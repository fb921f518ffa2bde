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
// Every rule file the preferences name that the chain cannot load is
// reported once to the error interface as a warning (severity 1, code 2,
// the file's path) and the job translates without it.
#include <memory>
#include <string>

#include "engine/ej/pipeline/BackgroundTranslation.h"

namespace pennaro {

class SentenceOutcomeObserver;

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

}  // namespace pennaro
