#pragma once
// Kana in Latin letters for the English side: names and, when asked,
// unknown katakana words. Built on the romaji notation of
// engine/common/KanaToRomaji (katakana read as hiragana so that digraphs
// join), turned into the Hepburn spelling English text uses: "shi", "chi",
// "tsu", "fu", "ja"; a small tsu doubles the next consonant; the long-vowel
// mark repeats the vowel before it; "n" for ン.
#include <string>
#include <string_view>

namespace pennaro::je {

// Latin letters of a code page 932 text; characters that are no kana are
// dropped. Empty when the text holds no kana.
std::string LatinSpellingOfKana(std::string_view cp932);

// The same with its first letter upper case (a name).
std::string NameSpellingOfKana(std::string_view cp932);

// Whether the text (code page 932) is katakana only (ー included).
bool IsKatakanaText(std::string_view cp932);
// Whether the text is hiragana or katakana only.
bool IsKanaText(std::string_view cp932);

}  // namespace pennaro::je
