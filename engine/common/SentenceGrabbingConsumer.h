#pragma once
// The end stage of the sentence-end chains: collects the source text of the
// tokens up to and with the first EndOfSentence, or up to EOF or a
// UserCancel (AppendTokenSourceText: references and folded regions as
// written; tokens without text, such as the ends the stages add, add
// nothing), then stops the run.
#include <string>

#include "engine/common/PipelineStages.h"

namespace pennaro {

class CompoundTokenDatabase;

class SentenceGrabbingConsumer : public TerminalConsumer {
public:
    bool Consume() override;
    void SetReferenceTokens(const CompoundTokenDatabase* tokens) { referenceTokens_ = tokens; }
    void SetNoTranslateTokens(const CompoundTokenDatabase* tokens) { noTranslateTokens_ = tokens; }
    std::u16string& Collected() { return collected_; }
    // The last run stopped at an EndOfSentence or UserCancel, not at EOF.
    bool SentenceEnded() const { return sentenceEnded_; }

private:
    std::u16string collected_;
    bool sentenceEnded_ = false;
    const CompoundTokenDatabase* referenceTokens_ = nullptr;
    const CompoundTokenDatabase* noTranslateTokens_ = nullptr;
};

}  // namespace pennaro
