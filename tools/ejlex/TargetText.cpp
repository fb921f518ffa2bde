/*
 * Turns a Japanese word in code page 932 into the shortened text a dictionary stores for it, and
 * back. JapaneseWordClassOf finds the ending and suffix of a part of speech; TargetTextOf uses
 * them to cut the word, and WordOfTargetText adds the suffix again and converts the romaji to
 * kana. TargetTextOf returns a text only if WordOfTargetText rebuilds exactly the same word from
 * it, so a change to one direction must be matched in the other.
 */
#include "tools/ejlex/TargetText.h"

#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/japanese/ConjugationTable.h"
#include "engine/ej/japanese/Cp932Text.h"
#include "engine/common/KanaToRomaji.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"

namespace pennaro {

namespace {

constexpr int kJapaneseCategoryCount = 269;

// The conjugation table writes an absent part as "_", which must become empty before it is joined
// or measured.
std::string TableText(std::string_view s) {
    return s == "_" ? std::string() : std::string(s);
}

bool IsHiragana(std::string_view text, std::size_t pos) {
    if (pos + 1 >= text.size()) return false;
    auto lead = static_cast<unsigned char>(text[pos]);
    auto trail = static_cast<unsigned char>(text[pos + 1]);
    // In code page 932 the pairs 82 9F to 82 F1 are ぁ to ん.
    return lead == 0x82 && trail >= 0x9F && trail <= 0xF1;
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::optional<JapaneseWordClass> JapaneseWordClassOf(std::string_view name) {
    JapaneseWordClass cls;
    cls.targetPOS = JapaneseCategoryIndexOfName(name);
    if (cls.targetPOS == 0) return std::nullopt;
    int code = JapanesePOSCodeOfIndex(cls.targetPOS);
    const ConjugationTable* table = nullptr;
    if (name.size() >= 1 && name[0] == 'V')
        table = &GetConjugationTable(false);
    else if (name == "ADJ")
        table = &GetConjugationTable(true);
    // Without a matching row the class stays non-conjugating, and its words are kept whole.
    if (table && code != 0) {
        if (auto row = FindConjugationClass(*table, code)) {
            const auto& form = table->DictionaryForm(*row);
            cls.conjugates = true;
            cls.ending = TableText(form.ending);
            cls.suffix = TableText(form.suffix);
        }
    }
    return cls;
}

std::string HiraganaToRomaji(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (IsHiragana(text, pos)) {
            std::size_t end = pos;
            while (end < text.size() && IsHiragana(text, end)) end += 2;
            // The whole run is converted in one call, because a digraph such as きょ split over two
            // calls could not be read together.
            out += KanaToRomajiWithDigraphs(text.substr(pos, end - pos)).romaji;
            pos = end;
        } else {
            std::size_t len = CharacterLengthAt(text, pos);
            out.append(text.substr(pos, len));
            pos += len;
        }
    }
    return out;
}

std::optional<std::string> TargetTextOf(std::string_view word, const JapaneseWordClass& cls) {
    std::string romaji = HiraganaToRomaji(word);
    if (!cls.conjugates) {
        if (WordOfTargetText(romaji, cls) != word) return std::nullopt;
        return romaji;
    }
    // The w-row classes write the ending w that う does not spell.
    std::string tail = cls.ending + cls.suffix;
    // For 買う the romaji is 買u; with ending "w" and suffix "u" the tail is just "u", the stem 買 and
    // the target 買w.
    bool silentW = !cls.ending.empty() && cls.ending.back() == 'w';
    if (silentW) tail = cls.ending.substr(0, cls.ending.size() - 1) + cls.suffix;
    // A word that is nothing but the tail is refused as well: する alone leaves no stem before
    // "suru".
    if (!EndsWith(romaji, tail) || romaji.size() == tail.size()) return std::nullopt;
    std::string stem = romaji.substr(0, romaji.size() - tail.size());
    // The stem must end on a character of its own, not inside a kana's romaji
    // spelled together with the ending (ち is "ti", not t + i).
    std::string target = stem + cls.ending;
    if (WordOfTargetText(target, cls) != word) return std::nullopt;
    return target;
}

std::string WordOfTargetText(std::string_view target, const JapaneseWordClass& cls) {
    std::string text(target);
    text += cls.suffix;
    return RomajiToKana(text, true);
}

// A word written in katakana only (with the long vowel mark and the middle
// dot): a loanword.
bool IsKatakanaWord(std::string_view cp932) {
    // Without this test an empty text would pass, since the loop would find nothing to refuse.
    if (cp932.empty()) return false;
    for (std::size_t i = 0; i < cp932.size(); i += 2) {
        if (i + 1 >= cp932.size()) return false;
        auto lead = static_cast<unsigned char>(cp932[i]);
        auto trail = static_cast<unsigned char>(cp932[i + 1]);
        bool katakana = lead == 0x83 && trail >= 0x40 && trail <= 0x96;
        bool mark = lead == 0x81 && (trail == 0x5B || trail == 0x45);  // ー ・
        if (!katakana && !mark) return false;
    }
    return true;
}

}  // namespace pennaro
