#pragma once
// Learned values of an in-memory dictionary. The store only keeps them;
// nothing is ever written to a file. The map holds counted handles, so a
// learned value keeps its entries alive.
#include <map>
#include <utility>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/lexicon/DictionaryInterfaces.h"

namespace pennaro {

class EntryRep_EX;

class TempDict_EX_DictionaryLearningInterface final
    : public DictionaryLearningInterface_<FinePOS_EX, Paraphrase_EX> {
public:
    void ClearAll() override { values_.clear(); }
    bool GetLearned(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                    float* value) override;
    void Forget(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase) override;
    void SetLearned(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase,
                    float value) override;
    bool IsActive() override { return true; }
    void AttachLearningFile(const char*) override {}

    // Drops every value of that fine part of speech, or of that paraphrase.
    void ForgetFinePOS(const EntryRep_EX* entry, FinePOSId fp);
    void ForgetParaphrase(const EntryRep_EX* entry, ParaphraseId pp);

    std::size_t Size() const { return values_.size(); }

private:
    using Key = std::pair<FinePOS_EX, Paraphrase_EX>;
    // By entry body identity and id, the fine part of speech first.
    struct KeyOrder {
        bool operator()(const Key& a, const Key& b) const;
    };

    std::map<Key, float, KeyOrder> values_;
};

}  // namespace pennaro
