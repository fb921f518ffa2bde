#pragma once
// Lexical transfer: the English word of each word of an analysed sentence,
// in Japanese order (word order comes later).
//
// - Runs of nouns and prefixes are joined into the longest run the
//   dictionaries know (図書館, 日本語 are one word).
// - A content word is looked up by its base form, then by its reading, and
//   the senses found are ranked: core list first, then EDICT's (P), then a
//   sense whose part of speech agrees with mecab's, then index and sense order.
// - Particles and auxiliaries take English only from the core list; words
//   mecab marks dependent (the いる of ている) take none.
// - Numbers become digits, or words before a counter; the counters 人, 本, 枚,
//   時, 年, 月, 日 take their English forms with the number (a year of four
//   digits and a month are read as a date).
// - Names (proper nouns, and a word before さん/様/氏) keep the Latin form the
//   dictionary gives or their kana spelt in Latin letters; さん/様/氏 become the
//   title "Mr." (one default: nothing in a word tells the gender), written
//   before the name.
// - Unknown katakana is spelt in Latin letters when asked, else kept.
// - Punctuation is carried in its English form.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/je/vendor/analysis/JapaneseWords.h"
#include "engine/je/vendor/lexicon/JeDictionaries.h"

namespace pennaro::je {

struct TransferOptions {
    bool katakanaInLatin = false;  // KATA_ROMAN
};

// One source word of the result: one analysed word, or a run of them the
// dictionaries know as one.
struct TransferredWord {
    std::string text;   // code page 932, the analysed words' texts joined
    std::size_t firstWord = 0;  // the analysed words [firstWord, firstWord + wordCount)
    std::size_t wordCount = 0;
    std::string label;  // the first analysed word's label
    std::string english;  // code page 932; empty: no target word
    const TaggedDictionary* dictionary = nullptr;  // null: the translator's own word
    // The key whose dictionary entries gave the English of a content word;
    // empty when no sense was chosen among entries (names, numbers, function
    // words, the translator's own words).
    std::string key;
    enum class Spacing { kWord, kClosing, kOpening };
    Spacing spacing = Spacing::kWord;  // closing: no space before; opening: none after
};

struct SentenceTransfer {
    std::vector<TransferredWord> words;
    // Indices of the words with English, in output order.
    std::vector<std::size_t> targetOrder;
};

SentenceTransfer TransferWords(const std::vector<JapaneseWord>& words,
                               const JeDictionaries& dictionaries, const TransferOptions& options);

// One English word a source word may take: a gloss and its dictionary.
struct WordSense {
    std::string english;  // code page 932
    const TaggedDictionary* dictionary = nullptr;
};

// Every gloss the dictionaries give the word's key, best first as the
// transfer ranks them (dictionaries in search order, then the ranking of
// senses, then gloss order), each text once; empty without a key.
std::vector<WordSense> SensesOfWord(const std::vector<JapaneseWord>& words, const TransferredWord& word,
                                    const JeDictionaries& dictionaries);

// The English text of the target words: spaced, punctuation attached, the
// first letter upper case.
std::vector<std::string> TargetTexts(const SentenceTransfer& transfer);

// UTF-8 (as mecab gives it) to code page 932; katakana readings to hiragana.
std::string Cp932OfUtf8(std::string_view utf8);
// The code page 932 form of a UTF-8 literal of the code, converted once.
const std::string& Cp932Literal(const char* utf8);
std::string HiraganaOfKatakana(std::string_view cp932);

}  // namespace pennaro::je
