#include "engine/ej/japanese/EndingPosition.h"

#include <vector>

#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/japanese/Cp932Text.h"
#include "engine/common/KanaToRomaji.h"

namespace pennaro {
namespace {

std::vector<std::size_t> CharacterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t pos = 0; pos < text.size(); pos += CharacterLengthAt(text, pos))
        starts.push_back(pos);
    return starts;
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::size_t Mismatch(std::string_view word, std::string_view ending, std::string_view actual,
                     std::size_t endingCharacters, std::int16_t& skip) {
    const std::string w(word), e(ending), a(actual);
    RecordCoreDiagnostic(
        FormatBounded(kCoreDiagnosticArea - 1,
                      "In synthesis, word %s should end with %s but ends with %s", w.c_str(),
                      e.c_str(), a.c_str()),
        FormatBounded(kCoreDiagnosticArea - 1, "%s, %s, %s", w.c_str(), e.c_str(), a.c_str()));
    skip = static_cast<std::int16_t>(endingCharacters);
    return word.size();
}

// The ending reaches into the part of the word that is not ASCII. Walks back
// from the end over whole characters: kana are read as romaji; the first
// character that reads as no romaji ends the walk.
std::size_t FindEndingInKana(std::string_view word, std::string_view ending,
                             const std::vector<std::size_t>& starts, std::size_t endingCharacters,
                             std::int16_t& skip) {
    for (std::size_t i = starts.size(); i-- > 0;) {
        const std::string romaji = KanaToRomaji(word.substr(starts[i])).romaji;
        if (!IsAscii(romaji)) {
            // A character that is no kana (a kanji): the ASCII read after it
            // must begin the ending, which the word then leaves out in part.
            const std::size_t tailStart = starts[i] + CharacterLengthAt(word, starts[i]);
            const std::string tail = KanaToRomaji(word.substr(tailStart)).romaji;
            if (ending.substr(0, tail.size()) == tail && tail.size() < ending.size()) {
                skip = 0;
                return tailStart;
            }
            break;
        }
        if (romaji == ending) {
            skip = 0;
            return starts[i];
        }
        if (romaji.size() >= ending.size()) break;
    }
    const std::size_t from =
        starts.size() >= endingCharacters ? starts[starts.size() - endingCharacters] : 0;
    return Mismatch(word, ending, word.substr(from), endingCharacters, skip);
}

}  // namespace

std::size_t FindEndingPosition(std::string_view word, std::string_view ending, std::int16_t& skip) {
    const std::vector<std::size_t> starts = CharacterStarts(word);
    const std::size_t e = CharacterStarts(ending).size();
    const std::size_t n = starts.size();
    if (e > n) {
        skip = static_cast<std::int16_t>(e);
        return word.size();
    }
    std::ptrdiff_t h = -1;  // the last character that is not ASCII
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(word[starts[i]]) >= 0x80) h = std::ptrdiff_t(i);
    if (IsAscii(ending) && h >= 0 && std::ptrdiff_t(n) - h < std::ptrdiff_t(e))
        return FindEndingInKana(word, ending, starts, e, skip);
    const std::size_t from = e == 0 ? word.size() : starts[n - e];
    if (word.substr(from) == ending) {
        skip = 0;
        return from;
    }
    return Mismatch(word, ending, word.substr(from), e, skip);
}

}  // namespace pennaro
