#pragma once
// The engine's tokens of a text, sentence by sentence: the chain's front
// stages cut the text into tokens and sentences, the translator (in
// pass-through mode) analyses each sentence without translating it, and the
// end stage lists, for every sentence, the type (low 8 bits) and text of
// each token the sentence database holds for it (empty for a token without
// text).
//
// Used by the engine's token information and to cut pre-edited text into
// tokens again. A detector is built for one run and destroyed after it;
// stage failures are thrown.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ej/pipeline/BasicTranslator.h"

namespace pennaro {

class TokenDetector : public BasicTranslator {
public:
    class TokensGrabbingConsumer : public TerminalConsumer {
    public:
        explicit TokensGrabbingConsumer(const SentenceTokensDatabase& sentences)
            : sentences_(sentences) {}
        // Reads everything up to EOF or a UserCancel in one step.
        bool Consume() override;

        std::vector<std::uint32_t> types;
        std::vector<std::u16string> texts;

    private:
        const SentenceTokensDatabase& sentences_;
        std::vector<TokenId> components_;
    };

    // `source` belongs to the caller; it gets the chain's allocator and texts.
    TokenDetector(Producer* source, const DecorePrefs& prefs, const CoreTables& tables);

    // Runs the chain (core options applied first) and hands over the lists.
    void Run(std::vector<std::uint32_t>& types, std::vector<std::u16string>& texts);

private:
    TokensGrabbingConsumer grabber_;
};

// A detector over `source`, run once: true once the chain has run, with the
// tokens' types and texts in order.
bool DetectTokens(Producer& source, const DecorePrefs& prefs, const CoreTables& tables,
                  std::vector<std::uint32_t>& types, std::vector<std::u16string>& texts);

}  // namespace pennaro
