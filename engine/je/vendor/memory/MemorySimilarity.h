#pragma once
// How alike two sentences are, for the translation memories' fuzzy matches:
// the Dice coefficient of their character bigrams, as a whole percent. Blanks
// do not count; a sentence of one character is its own bigram. 100 only for
// sentences equal but for blanks, 0 when they share no bigram.
#include <string_view>

namespace pennaro::je {

int SentenceSimilarity(std::u16string_view a, std::u16string_view b);

}  // namespace pennaro::je
