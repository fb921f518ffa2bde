#include "engine/ej/pipeline/DictionarySentenceEndWords.h"

#include "engine/ej/data/EnglishWords.h"
#include "engine/ej/morphology/CompositeDictionary.h"

namespace pennaro {
namespace {

// The interface names in the order of SentenceEndWords::List.
constexpr const char* kListNames[] = {
    kCannotBeginSentInterfaceName,       kCannotEndSentInterfaceName,
    kCannotBeginAndEndSentInterfaceName, kCanUseUpPeriodInterfaceName,
    kSingleWordsWithPeriodsInterfaceName, kLowerCaseWordsInterfaceName,
};

}  // namespace

DictionarySentenceEndWords::DictionarySentenceEndWords(std::vector<Dictionary_EX> dictionaries,
                                                       MorphologyTableSet tables)
    : dictionaries_(std::move(dictionaries)), tables_(std::move(tables)) {}

void DictionarySentenceEndWords::Rebuild() {
    Dictionary_EX composite = MakeRewritingComposite(dictionaries_, tables_);
    for (std::size_t i = 0; i < std::size(kListNames); ++i) {
        lists_[i] = dynamic_cast<WordListInterface_*>(composite.GetInterface(kListNames[i]));
    }
    idioms_ = dynamic_cast<AlmightyIdiomInterface_*>(composite.GetInterface(kAlmightyIdiomInterfaceName));
    // The interfaces live as long as the composite that made them.
    composite_ = std::move(composite);
}

std::optional<bool> DictionarySentenceEndWords::ListContains(List list, const std::string& word) {
    WordListInterface_* found = lists_[static_cast<std::size_t>(list)];
    if (!found) return std::nullopt;
    return found->Contains(word.c_str());
}

const SentenceEndWords::Idioms* DictionarySentenceEndWords::IdiomGroup(int group) {
    return idioms_ ? idioms_->GetGroup(group) : nullptr;
}

bool DictionarySentenceEndWords::IsCommonWord(const std::u16string& word) {
    return IsCommonEnglishWordW(word.c_str());
}

}  // namespace pennaro
