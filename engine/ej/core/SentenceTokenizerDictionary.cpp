// The tokenizer's word lists come from its dictionary set's named interfaces.
#include <string>

#include "engine/ej/compiled/WordListInterfaces.h"
#include "engine/ej/core/SentenceTokenizer.h"

namespace pennaro {

namespace {

SentenceTokenizer::WordTest WordListTest(const Dictionary_EX& dictionary, const char* name) {
    auto* list = dynamic_cast<WordListInterface_*>(dictionary.GetInterface(name));
    // An absent interface or one of another type yields an empty test, not one that calls through
    // null.
    if (!list) return nullptr;
    // The copy supplies the terminating null a view may lack. The captured pointer doesn't own the
    // list, which must outlive the test.
    return [list](std::string_view word) { return list->Contains(std::string(word).c_str()); };
}

}  // namespace

void SentenceTokenizer::SetDictionary(const Dictionary_EX& dictionary) {
    dictionary_ = dictionary;
    SetWordLists(WordListTest(dictionary_, kGrammaticalFormWordsInterfaceName),
                 WordListTest(dictionary_, kLowerCaseWordsInterfaceName));
}

}  // namespace pennaro
