#pragma once
// The sentence-end finder's words over a chain's dictionaries: one composite
// of the dictionaries, each wrapped for rewriting so inflected forms are
// found, from which the six word lists and the idioms are taken by name.
// Rebuild makes the composite afresh, so changed dictionaries are seen.
#include <vector>

#include "engine/common/SentenceEndWords.h"
#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro {

class DictionarySentenceEndWords : public SentenceEndWords {
public:
    DictionarySentenceEndWords(std::vector<Dictionary_EX> dictionaries, MorphologyTableSet tables);

    void Rebuild() override;
    std::optional<bool> ListContains(List list, const std::string& word) override;
    const Idioms* IdiomGroup(int group) override;
    bool IsCommonWord(const std::u16string& word) override;

private:
    std::vector<Dictionary_EX> dictionaries_;
    MorphologyTableSet tables_;
    Dictionary_EX composite_;
    WordListInterface_* lists_[6] = {};
    AlmightyIdiomInterface_* idioms_ = nullptr;
};

}  // namespace pennaro
