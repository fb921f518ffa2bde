#pragma once
// Translations of English words in an in-memory dictionary, as the alternate
// words of a sentence name them, for the tests of this folder.
#include <cstdint>
#include <string_view>

#include "engine/ej/alternates/TranslationChoice.h"
#include "engine/ej/output/AlignmentRecord.h"

namespace pennaro::test {

class ChoiceDictionary {
  public:
    explicit ChoiceDictionary(std::int16_t dictionaryId = 30001);

    // A new entry with one fine part of speech of the English category and
    // one paraphrase: target text in romaji (UTF-8, kanji kept), Japanese
    // part of speech by name, and the note.
    TranslationChoice Add(std::string_view headword, std::string_view englishCategory,
                          std::string_view targetTextUtf8, std::string_view japanesePOS,
                          std::string_view note = "");
    // The same with the Japanese part of speech by its position in the list.
    TranslationChoice Add(std::string_view headword, std::string_view englishCategory,
                          std::string_view targetTextUtf8, int japaneseIndex,
                          std::string_view note = "");

    const Dictionary_EX& Dictionary() const { return dictionary_; }

  private:
    Dictionary_EX dictionary_;
};

// The Japanese part-of-speech code of a name; fails the test when it has none.
std::uint16_t JapaneseCode(std::string_view japanesePOS);

// JapanesePOSClass of a name.
int JapaneseClass(std::string_view japanesePOS);

// The description of a sentence word of that Japanese part of speech, with the
// form features and dictionary word length given.
AltWordInfo WordInfo(std::string_view japanesePOS, std::uint16_t dictionaryWordLength,
                     std::uint16_t features = 0);

}  // namespace pennaro::test
