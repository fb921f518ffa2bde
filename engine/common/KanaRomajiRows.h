#pragma once
// The kana tables of the romaji notation, compiled from tables/kana.tsv at
// build time; field order here is column order there.
#include <span>
#include <string_view>

namespace pennaro {

// A kana string (one or two characters, code page 932) and its romaji.
struct KanaRomajiRow {
    std::string_view kana;
    std::string_view romaji;
};

extern const std::span<const KanaRomajiRow> HiraganaRomajiTable;
extern const std::span<const KanaRomajiRow> KatakanaRomajiTable;
extern const std::span<const KanaRomajiRow> KanaDigraphRomajiTable;

}  // namespace pennaro
