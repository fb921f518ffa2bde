#include "engine/ej/pipeline/TokenDetector.h"

#include "engine/common/StandardTokenTypes.h"

namespace pennaro {

bool TokenDetector::TokensGrabbingConsumer::Consume() {
    types.clear();
    texts.clear();
    for (;;) {
        const TokenId token = Pull();
        const unsigned type = TokenTypeOf(token);
        if (type == TokenType::Eof || type == TokenType::UserCancel) return false;
        if (type != TokenType::EndOfSentence) continue;
        components_.clear();
        sentences_.GetComponents(token, components_);
        for (TokenId component : components_) {
            types.push_back(TokenTypeOf(component));
            texts.emplace_back(textTable_->TextOf(component));
        }
    }
}

TokenDetector::TokenDetector(Producer* source, const DecorePrefs& prefs, const CoreTables& tables)
    : BasicTranslator(source, &grabber_, prefs, tables), grabber_(SentenceTokens()) {
    grabber_.SetTokenTextTable(&TextTable());
    Translator()->SetPassThrough(true);
}

void TokenDetector::Run(std::vector<std::uint32_t>& types, std::vector<std::u16string>& texts) {
    RunWithOptions();
    types = std::move(grabber_.types);
    texts = std::move(grabber_.texts);
}

bool DetectTokens(Producer& source, const DecorePrefs& prefs, const CoreTables& tables,
                  std::vector<std::uint32_t>& types, std::vector<std::u16string>& texts) {
    TokenDetector detector(&source, prefs, tables);
    detector.Run(types, texts);
    return true;
}

}  // namespace pennaro
