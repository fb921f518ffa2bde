#pragma once
// Text the English engine cannot read, kept out of its way. Characters with
// no code page 932 form (emoji, other scripts, the U+FFFD that invalid input
// decodes to) would reach the grammar as "?", a question mark; runs of
// Japanese would be read as unknown English words and given particles or
// su-. Each such run of a line is replaced by a placeholder word that lookup
// keeps as it is (letters and a digit: an identifier, a noun that stands for
// itself) and is put back where the placeholder comes out.
//
// Words whose accented letters the code page folds (plaît read as plait)
// keep their own spelling when they come out untranslated: the alignment
// records tell which source words came out as themselves.
#include <functional>
#include <string>
#include <vector>

#include "engine/ej/output/AlignmentRecord.h"

namespace pennaro {

struct KeptRun {
    std::u16string placeholder;
    std::u16string text;
    // Where the run stood in the line, and where its placeholder (with the
    // blank after it that keeps it a word of its own) stands in the text.
    std::size_t lineStart = 0;
    std::size_t lineEnd = 0;
    std::size_t textStart = 0;
    std::size_t textEnd = 0;
};

struct KeptLine {
    std::u16string text;  // the line with placeholders
    std::vector<KeptRun> runs;
    // Nothing but kept runs, blanks and punctuation: there is no English to
    // translate.
    bool nothingToTranslate = false;
};

// Whether the character (a UTF-16 unit; surrogates count as having no code
// page 932 form) is kept from the engine.
bool IsKeptCharacter(char16_t c);

// A run of Japanese that a dictionary holds as a headword (`known`, when
// given) is left for the engine to translate.
KeptLine KeepRuns(const std::u16string& line,
                  const std::function<bool(const std::u16string&)>& known = nullptr);

// The place in the text with placeholders of a place in the line (character
// offsets; a place inside a run is the end of its placeholder).
std::size_t KeptOffsetOf(const KeptLine& kept, std::size_t lineOffset);

// Puts every run back in place of its placeholder in `text` (a translation
// when `target`, else a source text), moving the offsets of the alignment
// records on that side.
void RestoreRuns(std::u16string& text, const std::vector<KeptRun>& runs,
                 std::vector<AlignmentRecord>& alignment, bool target);

// Gives words that came out as themselves (a target equal to the source
// word as the code page folds it) their own spelling back.
void RestoreFoldedWords(std::u16string& text, const std::u16string& source,
                        std::vector<AlignmentRecord>& alignment);

}  // namespace pennaro
