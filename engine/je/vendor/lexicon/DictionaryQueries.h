#pragma once
// The dictionary queries of the library: the rows of a headword across the
// dictionaries in use, and the conjugation classes a word may take.
//
// A row's part of speech is one of the Japanese names the J-to-E browsing
// service converts (名詞, 固有名詞, 五段動詞, 上一段動詞, 下一段動詞, サ変動詞,
// カ変動詞, サ変名詞, 形容詞, 形容動詞, 副詞, 接尾助数詞, 連体詞, 機能詞, 接頭,
// 接続詞). The conjugation classes are drawn only from the seven names the
// engine knows (五段活用動詞, 一段活用動詞, さ行変格活用動詞, か行変格活用動詞,
// 形容詞, 形容動詞, 副詞). All texts are code page 932.
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/lexicon/JeDictionaries.h"

namespace pennaro::je {

struct DictionaryTranslation {
    std::string text;
    std::string code;  // "c" system, "t" technical
};

struct DictionaryRow {
    std::string headword;
    std::string partOfSpeech;
    std::vector<DictionaryTranslation> translations;
};

// The Japanese part-of-speech name of a sense of an entry.
std::string RowPartOfSpeech(const LexiconEntry& entry, const LexiconSense& sense);

// One row per entry and part of speech (senses of one part of speech share
// a row), technical dictionaries first. A する verb whose stem is a noun that
// takes する is found through its stem. Nothing found: no rows.
std::vector<DictionaryRow> ShowEntries(const JeDictionaries& dictionaries, std::string_view word);

// The conjugation classes of the word from the dictionaries, else from its
// ending, in the order of the seven names.
std::vector<std::string> ConjugationCandidates(const JeDictionaries& dictionaries,
                                               std::string_view word);

}  // namespace pennaro::je
