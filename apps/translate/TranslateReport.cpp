#include "apps/translate/TranslateReport.h"

#include <ostream>

#include "engine/ej/entry/LineTranslator.h"

namespace pennaro {

namespace {

const char* NameOf(SentenceResult result) {
    switch (result) {
        case SentenceResult::Parsed: return "parsed";
        case SentenceResult::Fallback: return "fallback";
        case SentenceResult::Refused: return "refused";
        case SentenceResult::BudgetEnded: return "ended by the effort budget";
        case SentenceResult::NotTranslated: return "not translated";
    }
    return "";
}

const char* ReasonOf(Refusal refusal) {
    switch (refusal) {
        case Refusal::TooManyWords: return "more than 120 words";
        case Refusal::TooManyTokens: return "too many words and signs";
        case Refusal::OverlongToken: return "a word of more than 80 letters";
        case Refusal::Separator: return "a separator";
        case Refusal::TooFewTokens: return "no words";
        case Refusal::NoEnglish: return "no English";
        case Refusal::LineTooLong: return "the line is too long";
        case Refusal::None: break;
    }
    return "";
}

}  // namespace

SentenceResult ResultOf(const SentenceTranslation& sentence) {
    // A spend past the budget ends the sentence whatever came of it after.
    if (sentence.effort.Overruns() > 0) return SentenceResult::BudgetEnded;
    switch (sentence.outcome) {
        case SentenceTranslation::Outcome::Refused: return SentenceResult::Refused;
        case SentenceTranslation::Outcome::GivenUp: return SentenceResult::NotTranslated;
        case SentenceTranslation::Outcome::Translated:
            return sentence.fallback ? SentenceResult::Fallback : SentenceResult::Parsed;
    }
    return SentenceResult::NotTranslated;
}

void TranslateReport::Sentence(const SentenceTranslation& sentence) {
    const SentenceResult result = ResultOf(sentence);
    Write(result, result == SentenceResult::Refused ? ReasonOf(sentence.refusal) : "");
}

void TranslateReport::UnreadLine() { Write(SentenceResult::Refused, ReasonOf(Refusal::LineTooLong)); }

void TranslateReport::Write(SentenceResult result, const std::string& detail) {
    ++counts_[static_cast<int>(result)];
    out_ << "report: line " << line_ << ": " << NameOf(result);
    if (!detail.empty()) out_ << " (" << detail << ')';
    out_ << '\n';
}

void TranslateReport::Summary() {
    std::size_t sentences = 0;
    for (std::size_t count : counts_) sentences += count;
    out_ << "report: " << sentences << " sentences in " << line_ << " lines";
    const char* separator = ": ";
    for (int r = 0; r < 5; ++r) {
        out_ << separator << counts_[r] << ' ' << NameOf(static_cast<SentenceResult>(r));
        separator = ", ";
    }
    out_ << '\n';
}

}  // namespace pennaro
