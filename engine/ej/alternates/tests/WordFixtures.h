#pragma once
// Small dictionaries of English words with their translations, built either
// in memory or as a compiled dictionary file from one description, for the
// tests of the alternate-words generator.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"

namespace pennaro::test {

struct FixtureTranslation {
    FixtureTranslation(std::string target, std::string pos, std::int32_t serialNumber)
        : targetUtf8(std::move(target)), japanesePOS(std::move(pos)), serial(serialNumber) {}

    std::string targetUtf8;   // romaji notation, kanji kept
    std::string japanesePOS;  // run-time name ("VCk", "N")
    std::int32_t serial = 0;
    std::int16_t weight = 0;
    bool mark = false;
};

struct FixtureSense {
    std::string category;  // English category name
    std::string s0, s1, s2;
    std::vector<FixtureTranslation> translations;
    bool markB0 = false;
    bool markB1 = false;
    std::int16_t weight = 0;
    // (entry, sense) of the inflection family's leader when a member.
    std::optional<std::pair<int, int>> leader;
};

struct FixtureWord {
    std::string headword;
    std::vector<FixtureSense> senses;
};

enum class FixtureKind { InMemory, Compiled };

// The words in a dictionary of the kind with the id; entries keep the order
// of the list.
Dictionary_EX BuildWordDictionary(FixtureKind kind, const std::vector<FixtureWord>& words,
                                  std::int16_t dictionaryId = 1);

// The words the generator tests look up:
//  - book (N): 本, 帳簿 in two senses of the same kind, 書籍; book (VT01): 予約s;
//  - look (VI01): 覗k; look up: 引k, 探s; look for: 捜s;
//  - go (VI01): 行k, with went and gone in its family;
//  - box (N, a count noun): 箱 (serial 21), 函 (serial 22);
//  - run (VI01): 走r.
std::vector<FixtureWord> StandardWords();

// A code page 932 text as UTF-8, for comparing with test texts.
std::string Utf8(std::string_view sjis);

}  // namespace pennaro::test
