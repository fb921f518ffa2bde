#pragma once
// What became of each sentence, for --report: one line per sentence on the
// report's stream, with its input line number and its parse result, and a
// summary at the end. Line numbers count every input line, of every text and
// file, in the order read.
#include <cstddef>
#include <iosfwd>
#include <string>

namespace pennaro {

struct SentenceTranslation;

enum class SentenceResult {
    Parsed,          // the grammar read the whole sentence
    Fallback,        // translated from fragments
    Refused,         // not offered to the engine (a refusal gives the reason)
    BudgetEnded,     // ended by the effort budget
    NotTranslated,   // the engine found no translation
};

SentenceResult ResultOf(const SentenceTranslation& sentence);

class TranslateReport {
public:
    explicit TranslateReport(std::ostream& out) : out_(out) {}

    // The next input line begins; returns its number.
    std::size_t NextLine() { return ++line_; }
    void Sentence(const SentenceTranslation& sentence);
    // A line too long to be read at all.
    void UnreadLine();
    void Summary();

private:
    void Write(SentenceResult result, const std::string& detail);

    std::ostream& out_;
    std::size_t line_ = 0;
    std::size_t counts_[5] = {};
};

}  // namespace pennaro
