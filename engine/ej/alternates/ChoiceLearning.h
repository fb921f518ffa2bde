#pragma once
// Learning and switching off translations that a client chose among the
// alternate words: the choice is taken back to the dictionary entry it came
// from (a derived entry of a rewriting stack to its source entry), and its
// learned value changed in that dictionary's learning data.
#include <optional>
#include <utility>
#include <vector>

#include "engine/ej/alternates/TranslationChoice.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"

namespace pennaro {

using ChoiceLearningInterface = DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX>;

// The choice in its home dictionary. `stack` is the rewriting composite that
// handed the choice's entry out, with its origins tracked: an entry of a
// wrapped dictionary is its own home; a derived one is mapped to its source
// entry, and the choice to that entry's first paraphrase (fine POSes and
// paraphrases in order) with the same serial number. None when the source
// entry holds no such paraphrase: a choice is never taken for another one.
std::optional<TranslationChoice> ResolveChoice(const TranslationChoice& choice,
                                               const Dictionary_EX& stack);

// The active learning interface of the dictionary of the choice's entry, or
// null.
ChoiceLearningInterface* LearningInterfaceOf(const TranslationChoice& choice);

// Whether the learned value of the choice is exactly -1 (switched off).
bool IsChoiceDisabled(ChoiceLearningInterface& learning, const TranslationChoice& choice);

// Raises the learned value (0 when none) by one step of LearnedUseWeight.
// False, with nothing changed, when the learning data is locked by another
// process (LockAttemptFailed); other exceptions propagate.
bool ReinforceChoice(ChoiceLearningInterface& learning, const TranslationChoice& choice);

// Forgets the learned value (enabled) or stores -1 (disabled). False, with
// nothing changed, when the learning data is locked by another process.
bool SetChoiceEnabled(ChoiceLearningInterface& learning, const TranslationChoice& choice,
                      bool enabled);

// The learning interfaces a user action changed, each kept with its
// dictionary so that it outlives the action.
class ChangedLearningStores {
  public:
    void Add(const TranslationChoice& homeChoice, ChoiceLearningInterface* learning);
    bool Empty() const { return stores_.empty(); }

    // Writes each store once (compiled dictionaries' learning files; other
    // stores keep their values in memory and need no writing) and forgets
    // them. When a store cannot be written the others are still written and
    // the first failure is thrown afterwards; a store that failed stays for
    // the next flush.
    void Flush();

  private:
    std::vector<std::pair<Dictionary_EX, ChoiceLearningInterface*>> stores_;
};

}  // namespace pennaro
