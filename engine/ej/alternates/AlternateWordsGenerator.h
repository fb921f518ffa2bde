#pragma once
// The alternate words of one word of a translated sentence: every other
// translation the dictionaries hold for its English word, in the order a
// client offers them, and what the client may do with one afterwards (put it
// into the sentence's form, test another word against it, learn it, switch
// it off).
//
// A generator belongs to one client object, which serialises its use; it
// keeps no state outside itself, so generators of different clients run at
// once. It looks words up through its own rewriting stack over the given
// dictionaries (which may be shared), so the entries the stack derives and
// the record of where they came from are its own.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/alternates/AlternateCandidate.h"
#include "engine/ej/alternates/CandidateOrdering.h"
#include "engine/ej/alternates/ChoiceLearning.h"
#include "engine/ej/alternates/InflectChoice.h"
#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro {

// What a generator reads of the translation preferences: the dictionaries in
// consultation order, the digit setting (0 full-width, 1 half-width, 2 as
// they stand) and the tables the rewriting stack needs.
struct AlternateWordsContext {
    std::vector<Dictionary_EX> dictionaries;
    int digitTranslation = 0;
    MorphologyTableSet tables;
};

// One alternate as the generator hands it over.
struct Alternate {
    std::int16_t dictionaryId = 0;  // of the dictionary of the choice's entry
    std::string targetText;         // code page 932, kana, in the width mode
    std::string sourceText;         // headword and particles, or empty
    int targetPOSNumber = 0;        // JapanesePOSNumber, 1 to 63, 0 unknown
    SourcePOSDescriptor descriptor;
    int enabled = 1;  // 0 when the user switched the translation off
};

// Receives the alternates, once each and in order, while the generator is
// made. The choice is a new copy that the sink keeps.
class AlternateSink {
  public:
    virtual void AddAlternate(const Alternate& alternate,
                              std::unique_ptr<TranslationChoice> choice) = 0;

  protected:
    ~AlternateSink() = default;
};

struct AlternateWordsGenerator {
    // The analysis of the sentence's word, kept so that any alternate can be
    // put into its form (InflectChoice); MatchWord adds more.
    std::int16_t formIndex = -1;
    std::string trailingText;
    int targetPOSClass = 0;
    // The looked-up word and the headwords of the inflection families of the
    // readings the sentence used.
    std::vector<std::string> sourceWordForms;
    std::string dictionaryForm;
    TargetWordAnalysisCache analyses;
    AlternateCandidates candidates;
    ParticleGroups groups;
    Dictionary_EX dictionary;  // the rewriting stack, origins tracked
    MorphologyTableSet tables;
    // -1 when the word has no Japanese part-of-speech code.
    std::int16_t targetPOSClassOrNone = -1;
    // The high-level part of speech of the word's source POS, -1 without.
    std::int16_t sourceCategory = -1;
    // Learning stores changed since the last FlushLearning.
    ChangedLearningStores changedStores;
};

// Makes the generator of `sourceWord` (the English word, code page 932) whose
// translation in the sentence is `targetWord` described by `info`, and hands
// `sink` its alternates before returning:
//  - the translation the sentence used first, then the others in the order
//    of CompareCandidates;
//  - only translations of the word's high-level part of speech, duplicates
//    folded, phrasal readings only when they fit the sentence's reading;
//  - none for a target word whose part of speech is SUPPRESS, a word the
//    dictionaries lack, or a source POS without a category.
// The dictionaries' exceptions propagate (nothing is left behind).
std::unique_ptr<AlternateWordsGenerator> CreateAlternateWordsGenerator(
    std::string_view sourceWord, std::string_view targetWord, const AltWordInfo& info,
    const AlternateWordsContext& context, AlternateSink& sink);

// Frees a generator; null is ignored. For owners that keep a raw pointer.
void DestroyAlternateWordsGenerator(AlternateWordsGenerator* generator);

// Whether another word stands for the same English word with one of its
// translations: `sourceWord` must be one of the generator's source word forms
// (ignoring ASCII case; with matchCaseExactly its first letter must not
// differ in case from the looked-up word's), and, unless matchAnyTranslation,
// `targetWord` must have the dictionary form of the sentence's word. A word
// that matches is analysed and kept for InflectChoice.
bool MatchWord(std::string_view sourceWord, std::string_view targetWord, const AltWordInfo& info,
               bool matchAnyTranslation, bool matchCaseExactly, AlternateWordsGenerator& generator);

// Reinforces the choice once in the learning data of its home dictionary
// (LearnedUseWeight: 0.5 becomes 0.50125, 1.0 stays). False when nothing was
// stored: the choice resolves to no paraphrase, the home dictionary has no
// active learning interface, or the learning data is locked by another
// process. The store is written by FlushLearning.
bool LearnChoiceOnce(AlternateWordsGenerator& generator, const TranslationChoice& choice);

// What became of one change of a choice's learned value.
enum class ChoiceStoring {
    Stored,   // changed; FlushLearning writes it
    NotKept,  // no learning data keeps the choice (no paraphrase, no active learning interface)
    Locked,   // its learning data is locked by another process: nothing changed
};

// LearnChoiceOnce, telling why nothing was stored.
ChoiceStoring LearnChoiceStep(AlternateWordsGenerator& generator, const TranslationChoice& choice);

// The generator's quick test of another word: false when its target part of
// speech is of another class than the sentence's word, unless any
// translation may match.
bool QuickMatch(const AltWordInfo& info, bool matchAnyTranslation, const AlternateWordsGenerator& generator);

// Writes every learning store changed since the last flush, once each. A
// store that cannot be written throws (FileException) after the others were
// written; its changes stay for the next flush.
void FlushLearning(AlternateWordsGenerator& generator);

// One user action of learning: `times` reinforcements, then FlushLearning.
// True when every reinforcement was stored.
bool LearnChoice(AlternateWordsGenerator& generator, const TranslationChoice& choice, int times);

// Switches the choice on (its learned value forgotten) or off (-1), with the
// choices folded into its candidate, without writing: Locked when any of
// them was locked, else Stored when any was stored, else NotKept.
ChoiceStoring EnableChoiceStep(AlternateWordsGenerator& generator, const TranslationChoice& choice,
                               bool enabled);

// EnableChoiceStep, then the changed stores written (FlushLearning). True
// when every value was stored.
bool EnableChoice(AlternateWordsGenerator& generator, const TranslationChoice& choice,
                  bool enabled);

}  // namespace pennaro
