/*
 * Spells code page 932 kana in Latin letters close to English usage. LatinSpellingOfKana folds
 * katakana to hiragana, has KanaToRomajiWithDigraphs write it in an intermediate notation, then
 * rewrites that notation from left to right; NameSpellingOfKana capitalises the result.
 * IsKatakanaText and IsKanaText use the same byte tests to tell whether a text is made of kana
 * throughout.
 */
#include "engine/je/vendor/lexicon/LatinSpelling.h"

#include <cctype>

#include "engine/common/KanaToRomaji.h"

namespace pennaro::je {

namespace {

// Code page 932 katakana ァ..ン (0x8340..0x8393, 0x837F unused) and their
// hiragana ぁ..ん (0x829F..0x82F1).
bool IsKatakanaAt(std::string_view t, std::size_t i) {
    // The bound comes first so that a lone last byte is rejected without reading past the end; the
    // cast matters because a signed char would never equal 0x83.
    if (i + 1 >= t.size() || static_cast<unsigned char>(t[i]) != 0x83) return false;
    const auto b = static_cast<unsigned char>(t[i + 1]);
    return b >= 0x40 && b <= 0x96 && b != 0x7F;
}
bool IsHiraganaAt(std::string_view t, std::size_t i) {
    if (i + 1 >= t.size() || static_cast<unsigned char>(t[i]) != 0x82) return false;
    const auto b = static_cast<unsigned char>(t[i + 1]);
    return b >= 0x9F && b <= 0xF1;
}
bool IsLongVowelMarkAt(std::string_view t, std::size_t i) {
    return i + 1 < t.size() && static_cast<unsigned char>(t[i]) == 0x81 &&
           static_cast<unsigned char>(t[i + 1]) == 0x5B;
}

// Katakana as hiragana (ヴ and the small ヵヶ have none and stay).
std::string AsHiragana(std::string_view t) {
    std::string out;
    for (std::size_t i = 0; i < t.size();) {
        if (IsKatakanaAt(t, i)) {
            auto b = static_cast<unsigned char>(t[i + 1]);
            if (b <= 0x93) {
                // The trail bytes run in parallel except for the gap at 0x7F: ミ (0x7E) gives 0xDD,
                // み, while ム (0x80) needs the subtraction to give 0xDE, む, and not 0xDF.
                const int hira = 0x9F + (b - 0x40) - (b > 0x7F ? 1 : 0);
                out += static_cast<char>(0x82);
                out += static_cast<char>(hira);
            } else {
                out += t.substr(i, 2);
            }
            i += 2;
        } else if (IsHiraganaAt(t, i) || IsLongVowelMarkAt(t, i)) {
            out += t.substr(i, 2);
            i += 2;
        } else {
            // Other text is left out of the result; a byte from 0x81 up takes the next one with it
            // as a double-byte character.
            i += (static_cast<unsigned char>(t[i]) >= 0x81 && i + 1 < t.size()) ? 2 : 1;
        }
    }
    return out;
}

bool IsVowel(char c) { return c == 'a' || c == 'i' || c == 'u' || c == 'e' || c == 'o'; }

// The notation's spellings that English writes otherwise, longest first.
struct Respelling {
    std::string_view from, to;
};
constexpr Respelling kRespellings[] = {
    {"sya", "sha"}, {"syu", "shu"}, {"syo", "sho"}, {"tya", "cha"}, {"tyu", "chu"},
    {"tyo", "cho"}, {"zya", "ja"},  {"zyu", "ju"},  {"zyo", "jo"},  {"dya", "ja"},
    {"dyu", "ju"},  {"dyo", "jo"},  {"si", "shi"},  {"ti", "chi"},  {"tu", "tsu"},
    {"hu", "fu"},   {"zi", "ji"},   {"di", "ji"},   {"du", "zu"},
};

}  // namespace

bool IsKatakanaText(std::string_view t) {
    if (t.empty()) return false;
    // An odd length fails, because the last byte has no partner.
    for (std::size_t i = 0; i < t.size(); i += 2)
        if (!IsKatakanaAt(t, i) && !IsLongVowelMarkAt(t, i)) return false;
    return true;
}

bool IsKanaText(std::string_view t) {
    if (t.empty()) return false;
    for (std::size_t i = 0; i < t.size(); i += 2)
        if (!IsKatakanaAt(t, i) && !IsHiraganaAt(t, i) && !IsLongVowelMarkAt(t, i)) return false;
    return true;
}

std::string LatinSpellingOfKana(std::string_view cp932) {
    const std::string notation = KanaToRomajiWithDigraphs(AsHiragana(cp932)).romaji;
    std::string out;
    bool doubleNext = false;
    for (std::size_t i = 0; i < notation.size();) {
        const char c = notation[i];
        if (c == 'Q') {  // small tsu
            doubleNext = true;
            ++i;
            continue;
        }
        if (c == ':') {  // long-vowel mark
            // Repeats the vowel just written, so ko:hi: becomes koohii; after anything else the
            // mark is dropped.
            if (!out.empty() && IsVowel(out.back())) out += out.back();
            ++i;
            continue;
        }
        if (c == 'N') {
            out += 'n';
            ++i;
            continue;
        }
        std::string_view piece;
        std::size_t used = 1;
        for (const auto& r : kRespellings) {
            if (std::string_view(notation).substr(i, r.from.size()) == r.from) {
                piece = r.to;
                used = r.from.size();
                break;
            }
        }
        std::string letters = piece.empty() ? std::string(1, c) : std::string(piece);
        if (!std::isalpha(static_cast<unsigned char>(letters[0]))) {
            i += used;
            continue;
        }
        for (auto& l : letters) l = static_cast<char>(std::tolower(static_cast<unsigned char>(l)));
        // The doubling looks at the respelled letters, and ch doubles as tch: maQtya turns into
        // matcha. Before a vowel, or at the end of the text, the small tsu leaves no letter.
        if (doubleNext && !IsVowel(letters[0])) out += letters[0] == 'c' ? 't' : letters[0];
        doubleNext = false;
        out += letters;
        i += used;
    }
    return out;
}

std::string NameSpellingOfKana(std::string_view cp932) {
    std::string latin = LatinSpellingOfKana(cp932);
    // Input without kana can give an empty spelling, which has no first letter to raise.
    if (!latin.empty()) latin[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(latin[0])));
    return latin;
}

}  // namespace pennaro::je
