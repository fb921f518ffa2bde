#pragma once
// Where the first word stands that the linguistic core does not know: the
// chain's front stages cut the caller's text into sentences, the translator
// (in pass-through mode) analyses each one and reports the words no
// dictionary holds to the detector's message map, and the end stage walks
// each sentence's tokens, counting their text lengths from the start of the
// text, until it meets a token with a message.
//
// The offset counts the texts of the tokens of all sentences read so far, so
// it is a position in the text as the stream gave it. A detector is built for
// one run and destroyed after it; stage failures are thrown.
#include <cstdint>
#include <vector>

#include "engine/ej/pipeline/BasicTranslator.h"

namespace pennaro {

class UndefinedWordDetector : public BasicTranslator {
public:
    class SentenceGrabbingConsumer : public TerminalConsumer {
    public:
        SentenceGrabbingConsumer(const SentenceTokensDatabase& sentences,
                                 const MessageReceiver& messages)
            : sentences_(sentences), messages_(messages) {}
        // Reads until the first flagged token, EOF or a UserCancel.
        bool Consume() override;

        std::uint32_t offset = 0;
        std::uint32_t length = 0;

    private:
        const SentenceTokensDatabase& sentences_;
        const MessageReceiver& messages_;
        std::vector<TokenId> components_;
    };

    // `source` belongs to the caller; it gets the chain's allocator and texts.
    UndefinedWordDetector(Producer* source, const DecorePrefs& prefs, const CoreTables& tables);

    // True, with the word's offset and length, when a flagged word was found;
    // false (the out values untouched) otherwise.
    bool Run(std::uint32_t& offset, std::uint32_t& length);

private:
    MessageReceiver messages_;
    SentenceGrabbingConsumer grabber_;
};

bool FindFirstUndefinedWord(Producer& source, const DecorePrefs& prefs, const CoreTables& tables,
                            std::uint32_t& offset, std::uint32_t& length);

}  // namespace pennaro
