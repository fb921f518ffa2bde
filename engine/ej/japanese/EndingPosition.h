#pragma once
// Where a conjugable word's dictionary-form ending starts, so that the ending
// of another form can be written in its place.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pennaro {

// Word and ending are romaji texts (kanji and kana kept as they stand);
// characters are code page 932 characters. Returns the byte offset in the
// word where the ending starts, or the word's length; `skip` receives how many
// leading characters of the replacing ending the caller leaves out.
//  - An ending longer than the word: the end of the word, skip = the ending's
//    character count.
//  - An ASCII ending that reaches past the ASCII tail of the word into its
//    kana or kanji: when the kana at the end of the word read as romaji spell
//    the ending, the ending starts at those kana (skip 0); when the word's
//    ASCII tail after a character that is no kana begins the ending (a stem
//    written without its ending, as 勉強 for 勉強su), the ending is taken as
//    left out and starts at that tail (skip 0).
//  - Otherwise the word's last characters must equal the ending: their start
//    (skip 0).
// A word that ends otherwise gives the end of the word, skip = the ending's
// character count, and the core diagnostic "In synthesis, word ... should end
// with ... but ends with ...".
std::size_t FindEndingPosition(std::string_view word, std::string_view ending, std::int16_t& skip);

}  // namespace pennaro
