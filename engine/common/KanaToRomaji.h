#pragma once
// Kana to the romaji notation. Hiragana and katakana become romaji; every
// other character (kanji, full-width signs, ASCII) is copied as it stands.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

struct RomajiConversion {
    std::string romaji;
    // One entry per romaji byte plus one, at least as many as the text has
    // bytes plus one. The first byte of each converted piece holds the byte
    // offset in the text of what produced it; all others hold 0. The source of
    // any romaji position is found by walking back to the nearest non-zero
    // entry (position 0 maps to offset 0).
    std::vector<std::uint32_t> offsets;
};

// One kana at a time: small ゃゅょ read as plain vowels (きゃ gives kia).
RomajiConversion KanaToRomaji(std::string_view text);
// Two hiragana that form a digraph are read together (きゃ gives kya).
RomajiConversion KanaToRomajiWithDigraphs(std::string_view text);

// KanaToRomaji as a string; the offsets of every romaji byte are appended to
// `offsets` when one is given.
std::string KanaToRomajiString(std::string_view text,
                               std::vector<std::uint32_t>* offsets = nullptr);

// The source offset of romaji position `pos`, walking back to the nearest
// recorded offset.
std::uint32_t SourceOffsetOf(const std::vector<std::uint32_t>& offsets, std::size_t pos);

}  // namespace pennaro
