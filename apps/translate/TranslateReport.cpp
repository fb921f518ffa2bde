#include "apps/translate/TranslateReport.h"

#include <ostream>

#include "apps/translate/CommandLineInput.h"

namespace pennaro {
namespace {

// In the order of the summary.
constexpr SentenceOutcome::Kind kKinds[] = {
    SentenceOutcome::Kind::Translated, SentenceOutcome::Kind::Fallback,
    SentenceOutcome::Kind::Refused, SentenceOutcome::Kind::EffortBudget,
    SentenceOutcome::Kind::Untranslated};

const char* NameOf(SentenceOutcome::Kind kind) {
    switch (kind) {
        case SentenceOutcome::Kind::Translated: return "parsed";
        case SentenceOutcome::Kind::Fallback: return "fallback";
        case SentenceOutcome::Kind::Refused: return "refused";
        case SentenceOutcome::Kind::EffortBudget: return "ended by the effort budget";
        case SentenceOutcome::Kind::Untranslated: return "not translated";
    }
    return "";
}

std::size_t IndexOf(SentenceOutcome::Kind kind) {
    for (std::size_t i = 0; i < std::size(kKinds); ++i)
        if (kKinds[i] == kind) return i;
    return std::size(kKinds) - 1;
}

const char* ReasonOf(Refusal refusal) {
    switch (refusal) {
        case Refusal::TooManyWords: return "more than 120 words";
        case Refusal::TooManyTokens: return "too many words and signs";
        case Refusal::OverlongToken: return "a word of more than 80 letters";
        case Refusal::Separator: return "a separator";
        case Refusal::TooFewTokens: return "no words";
        case Refusal::NoEnglish: return "no English";
        case Refusal::None: break;
    }
    return "";
}

}  // namespace

void TranslateReport::SentenceDone(const SentenceOutcome& outcome) {
    std::lock_guard hold(lock_);
    ++counts_[IndexOf(outcome.kind)];
    out_ << "report: line " << input_.LineAt(outcome.sourceOffset) << ": " << NameOf(outcome.kind);
    if (outcome.kind == SentenceOutcome::Kind::Refused && outcome.refusal != Refusal::None)
        out_ << " (" << ReasonOf(outcome.refusal) << ')';
    out_ << '\n';
}

void TranslateReport::Summary() {
    std::lock_guard hold(lock_);
    std::size_t sentences = 0;
    for (std::size_t count : counts_) sentences += count;
    const std::size_t jobs = input_.Jobs();
    out_ << "report: " << sentences << " sentences in " << input_.Lines() << " lines, " << jobs
         << (jobs == 1 ? " job" : " jobs");
    const char* separator = ": ";
    for (std::size_t i = 0; i < std::size(kKinds); ++i) {
        out_ << separator << counts_[i] << ' ' << NameOf(kKinds[i]);
        separator = ", ";
    }
    out_ << '\n';
}

}  // namespace pennaro
