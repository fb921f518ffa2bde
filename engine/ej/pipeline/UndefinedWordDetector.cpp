#include "engine/ej/pipeline/UndefinedWordDetector.h"

#include "engine/common/StandardTokenTypes.h"

namespace pennaro {

bool UndefinedWordDetector::SentenceGrabbingConsumer::Consume() {
    std::uint32_t running = 0;
    for (;;) {
        const TokenId token = Pull();
        const unsigned type = TokenTypeOf(token);
        if (type == TokenType::Eof || type == TokenType::UserCancel) return false;
        if (type != TokenType::EndOfSentence) continue;
        components_.clear();
        sentences_.GetComponents(token, components_);
        for (TokenId component : components_) {
            const auto textLength = static_cast<std::uint32_t>(textTable_->TextOf(component).size());
            if (messages_.count(TokenSerialOf(component)) != 0) {
                offset = running;
                length = textLength;
                return false;
            }
            running += textLength;
        }
    }
}

UndefinedWordDetector::UndefinedWordDetector(Producer* source, const DecorePrefs& prefs,
                                             const CoreTables& tables)
    : BasicTranslator(source, &grabber_, prefs, tables), grabber_(SentenceTokens(), messages_) {
    grabber_.SetTokenTextTable(&TextTable());
    Translator()->SetPassThrough(true);
    Translator()->SetMessageReceiver(&messages_);
}

bool UndefinedWordDetector::Run(std::uint32_t& offset, std::uint32_t& length) {
    RunWithOptions();
    if (grabber_.length == 0) return false;
    offset = grabber_.offset;
    length = grabber_.length;
    return true;
}

bool FindFirstUndefinedWord(Producer& source, const DecorePrefs& prefs, const CoreTables& tables,
                            std::uint32_t& offset, std::uint32_t& length) {
    UndefinedWordDetector detector(&source, prefs, tables);
    return detector.Run(offset, length);
}

}  // namespace pennaro
