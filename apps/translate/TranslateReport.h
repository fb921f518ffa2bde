#pragma once
// What became of each sentence, for --report: one line per sentence with
// the input line where it starts and its outcome, and a summary with the
// number of translation jobs. Told by the engine's chain on its worker
// thread; line numbers count every input line, of every text and file, in
// the order read.
#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <string>

#include "engine/ej/pipeline/SentenceOutcomeObserver.h"

namespace pennaro {

class CommandLineInput;

class TranslateReport : public SentenceOutcomeObserver {
  public:
    TranslateReport(std::ostream& out, const CommandLineInput& input) : out_(out), input_(input) {}

    void SentenceDone(const SentenceOutcome& outcome) override;
    // "report: S sentences in L lines, J jobs: ..." with the count of each outcome.
    void Summary();

  private:
    std::mutex lock_;
    std::ostream& out_;
    const CommandLineInput& input_;
    std::size_t counts_[5] = {};
};

}  // namespace pennaro
