#pragma once
// mt_tm_make_tgt: the translation of a sentence made from a similar pair of
// a memory. The two sources are compared word by word (the words of lexical
// transfer, so 図書館 is one word); where they differ, each word of the
// similar source that has English is matched, in order, with the word of
// the sentence in its place. The English of the old word (the sense
// translation chose, else any sense the dictionaries give it) is found in
// the similar target as whole words, in any of its inflected forms and
// without regard to case, and replaced by the new word's English in the
// same form and case; an "a" or "an" before it follows the new word.
// Differences without English on either side (particles) change nothing.
//
// None when the target cannot be made so: a difference where one side has
// English and the other not, or an old word whose English the target does
// not show.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/analysis/JapaneseWords.h"
#include "engine/je/vendor/generate/EnglishForms.h"
#include "engine/je/vendor/lexicon/JeDictionaries.h"
#include "engine/je/vendor/lexicon/WordTranslation.h"

namespace pennaro::je {

struct TransferredSentence {
    std::vector<JapaneseWord> words;
    SentenceTransfer transfer;
};

std::optional<std::string> TargetFromSimilar(const TransferredSentence& sentence,
                                             const TransferredSentence& similarSource,
                                             std::string_view similarTarget, const JeDictionaries& dictionaries,
                                             const EnglishForms& forms);

}  // namespace pennaro::je
