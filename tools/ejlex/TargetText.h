#pragma once
// Japanese words as dictionary target texts: hiragana in the romaji notation
// (digraphs read together), kanji, katakana and other characters kept, and a
// conjugating word without its dictionary-form suffix (書く as 書k, 見る as
// 見, 勉強する as 勉強su, 買う as 買w, 高い as 高).
#include <optional>
#include <string>
#include <string_view>

#include "engine/ej/data/JapaneseCategoryNames.h"

namespace pennaro {

// How the words of one Japanese part of speech are written.
struct JapaneseWordClass {
    int targetPOS = 0;        // position in the Japanese part-of-speech list
    bool conjugates = false;  // a verb, or an adjective in -i
    std::string ending;       // the dictionary-form ending kept in the target text
    std::string suffix;       // the dictionary-form suffix dropped from it
};

// The class of a Japanese part of speech by name; none for an unknown name.
std::optional<JapaneseWordClass> JapaneseWordClassOf(std::string_view name);

// Hiragana runs of a code page 932 text in romaji, everything else kept.
std::string HiraganaToRomaji(std::string_view text);

// The target text of a Japanese word (code page 932) of the class; none when
// the word does not end as its class requires.
std::optional<std::string> TargetTextOf(std::string_view word, const JapaneseWordClass& cls);

// The word a target text stands for: the text with its class's suffix, in
// kana through the romaji conversion.
std::string WordOfTargetText(std::string_view target, const JapaneseWordClass& cls);

// A word (code page 932) written in katakana only, with the long vowel
// mark and the middle dot: a loanword or a transliteration.
bool IsKatakanaWord(std::string_view cp932);

}  // namespace pennaro
