#pragma once
// Reading a Japanese translation that a user typed in kana and kanji: its
// ending tells which conjugation classes it may belong to. The candidates are
// offered to the user as forms of the word (書いた or 書った for 書く), and the
// chosen one gives the stem notation that is stored ({書}k-) and the Japanese
// class code.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/ej/japanese/WordClassPatterns.h"

namespace pennaro {

inline constexpr int kNoEndingPatternFits = 301;

// Up to four candidate forms; an unused one is empty.
using CandidateForms = std::array<std::string, 4>;

// 1 when a class-0 word has several candidates, 2 when a class-3 word has,
// otherwise 0 (one candidate, or several in another class).
enum CandidateKind : int { kSingleCandidate = 0, kAdjectivalCandidates = 1, kVerbCandidates = 2 };

// Finds the first ending pattern of the class that fits the word. On success
// (kTranslationFormOk) gives the kind, the pattern's candidates and, when the
// word has several candidates, their forms (the rest of `forms` cleared; with
// one candidate `forms` is left as it was). kNoEndingPatternFits when no
// pattern fits or the word is not well-formed code page 932 text; the outputs
// are then left as they were. Every output is optional.
int AnalyseTranslation(int* kind, CandidateForms* forms,
                       std::span<const EndingCandidate>* candidates, int translationClass,
                       std::string_view word);

int GetTranslationFormCandidates(int& kind, CandidateForms& forms, int translationClass,
                                 std::string_view word);
bool CanAnalyseTranslation(int* kind, int translationClass, std::string_view word);

// For a word with one candidate, true exactly when no candidate text is given
// (empty); otherwise true when one of its candidate forms equals the text.
// False when the word cannot be analysed.
bool IsTranslationFormCandidate(int translationClass, std::string_view word,
                                std::string_view candidate);

// Of a word with several candidates, the one its spelling settles: a word in
// する or ずる right after a kanji or katakana (研究する, コピーする, 信ずる) is
// the suru or zuru verb (研究した), since a godan verb in る that ends so is
// written with its kana (こする). None for a word with one candidate, one the
// spelling leaves open (eru and iru, く) or one that cannot be analysed.
std::optional<std::string> EvidentTranslationFormCandidate(int translationClass,
                                                           std::string_view word);

// The stem notation ("{" + the word without the candidate's base ending + "}"
// + the candidate's marker) and the Japanese class code of the chosen
// candidate form; the pattern's first candidate when none equals `chosen`.
// kTranslationFormOk, or kNoEndingPatternFits with the outputs unwritten.
int StemNotationOfTranslation(std::string* notation, int* classCode, int translationClass,
                              std::string_view word, std::string_view chosen);

}  // namespace pennaro
