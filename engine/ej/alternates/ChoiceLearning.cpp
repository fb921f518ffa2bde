#include "engine/ej/alternates/ChoiceLearning.h"

#include <algorithm>
#include <exception>

#include "engine/ej/learning/CompiledLearningInterface.h"
#include "engine/ej/morphology/CompositeDictionary.h"
#include "engine/ej/scoring/LearningTerm.h"
#include "platform/sync/SimpleFileLock.h"

namespace pennaro {

std::optional<TranslationChoice> ResolveChoice(const TranslationChoice& choice,
                                               const Dictionary_EX& stack) {
    const Entry_EX& entry = choice.finePOS.GetEntry();
    const Entry_EX source = BaseEntryOf(entry, stack);
    if (source.IsSameEntry(entry)) return choice;
    const std::int32_t serial = choice.paraphrase.GetParaphraseSerial();
    for (auto finePOSes = source.GetFinePOSes(); !finePOSes.AtEnd(); finePOSes.Advance()) {
        const FinePOS_EX finePOS = finePOSes.Current();
        for (auto paraphrases = finePOS.GetParaphrases(); !paraphrases.AtEnd();
             paraphrases.Advance()) {
            if (paraphrases.Current().GetParaphraseSerial() == serial)
                return TranslationChoice{finePOS, paraphrases.Current()};
        }
    }
    return std::nullopt;
}

ChoiceLearningInterface* LearningInterfaceOf(const TranslationChoice& choice) {
    const Dictionary_EX home = choice.finePOS.GetEntry().GetDictionary();
    return home ? home.GetLearningInterface(true) : nullptr;
}

bool IsChoiceDisabled(ChoiceLearningInterface& learning, const TranslationChoice& choice) {
    float value = 0;
    return learning.GetLearned(choice.finePOS, choice.paraphrase, &value) && value == -1.0f;
}

bool ReinforceChoice(ChoiceLearningInterface& learning, const TranslationChoice& choice) {
    try {
        if (learning.LockedElsewhere()) return false;
        float value = 0;
        if (!learning.GetLearned(choice.finePOS, choice.paraphrase, &value)) value = 0;
        learning.SetLearned(choice.finePOS, choice.paraphrase, LearnedUseWeight(value));
        return true;
    } catch (const LockAttemptFailed&) {
        return false;
    }
}

bool SetChoiceEnabled(ChoiceLearningInterface& learning, const TranslationChoice& choice,
                      bool enabled) {
    try {
        if (learning.LockedElsewhere()) return false;
        if (enabled)
            learning.Forget(choice.finePOS, choice.paraphrase);
        else
            learning.SetLearned(choice.finePOS, choice.paraphrase, -1.0f);
        return true;
    } catch (const LockAttemptFailed&) {
        return false;
    }
}

void ChangedLearningStores::Add(const TranslationChoice& homeChoice,
                                ChoiceLearningInterface* learning) {
    if (!learning) return;
    const bool known = std::any_of(stores_.begin(), stores_.end(), [learning](const auto& store) {
        return store.second == learning;
    });
    if (!known) stores_.emplace_back(homeChoice.finePOS.GetEntry().GetDictionary(), learning);
}

void ChangedLearningStores::Flush() {
    std::exception_ptr failure;
    std::vector<std::pair<Dictionary_EX, ChoiceLearningInterface*>> unwritten;
    for (auto& store : stores_) {
        auto* compiled =
            dynamic_cast<Dictionary_EX_70Compiled_LearningInterface_Helper*>(store.second);
        if (!compiled) continue;
        try {
            compiled->Flush();
        } catch (...) {
            if (!failure) failure = std::current_exception();
            unwritten.push_back(std::move(store));
        }
    }
    stores_ = std::move(unwritten);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace pennaro
