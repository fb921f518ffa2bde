/*
 * Stores one float per pair of fine part of speech and paraphrase in an ordered map. KeyOrder
 * decides which handles count as the same pair, and lookup, replacement and removal by pair all go
 * through it. The two sweeping removals compare one half of the key and so visit every value.
 */
#include "engine/ej/lexicon/TemporaryLearning.h"

#include <tuple>

#include "engine/ej/lexicon/EntryRep.h"

namespace pennaro {

// An id is an index within its own entry, so the entry body has to be compared with it. Two
// separate handles on one record give equal tuples and so find the same value. The order follows
// addresses, not headwords.
bool TempDict_EX_DictionaryLearningInterface::KeyOrder::operator()(const Key& a,
                                                                   const Key& b) const {
    return std::make_tuple(a.first.GetEntry().Body(), a.first.GetId(), a.second.GetEntry().Body(),
                           a.second.GetId()) < std::make_tuple(b.first.GetEntry().Body(),
                                                               b.first.GetId(),
                                                               b.second.GetEntry().Body(),
                                                               b.second.GetId());
}

bool TempDict_EX_DictionaryLearningInterface::GetLearned(const FinePOS_EX& finePOS,
                                                         const Paraphrase_EX& paraphrase,
                                                         float* value) {
    auto found = values_.find(Key(finePOS, paraphrase));
    // A miss leaves *value untouched.
    if (found == values_.end()) return false;
    *value = found->second;
    return true;
}

void TempDict_EX_DictionaryLearningInterface::Forget(const FinePOS_EX& finePOS,
                                                     const Paraphrase_EX& paraphrase) {
    values_.erase(Key(finePOS, paraphrase));
}

void TempDict_EX_DictionaryLearningInterface::SetLearned(const FinePOS_EX& finePOS,
                                                         const Paraphrase_EX& paraphrase,
                                                         float value) {
    values_.insert_or_assign(Key(finePOS, paraphrase), value);
}

void TempDict_EX_DictionaryLearningInterface::ForgetFinePOS(const EntryRep_EX* entry,
                                                            FinePOSId fp) {
    std::erase_if(values_, [&](const auto& value) {
        return value.first.first.GetEntry().Body() == entry && value.first.first.GetId() == fp;
    });
}

void TempDict_EX_DictionaryLearningInterface::ForgetParaphrase(const EntryRep_EX* entry,
                                                               ParaphraseId pp) {
    // The paraphrase is the second half of the key, so its values can lie scattered through the
    // map instead of in one range.
    std::erase_if(values_, [&](const auto& value) {
        return value.first.second.GetEntry().Body() == entry && value.first.second.GetId() == pp;
    });
}

}  // namespace pennaro
