#include "engine/ej/entry/SentenceCollection.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

bool IsWordLike(unsigned type) {
    return type == TokenType::Separator || type == TokenType::Number || type == TokenType::Word ||
           type == TokenType::NumberSequence || type == TokenType::PhoneNumber ||
           type == TokenType::InternetName;
}

bool IsBlank(unsigned type) {
    return type == TokenType::Newline || type == TokenType::Space || type == TokenType::Tab;
}

bool IsKept(unsigned type) {
    return IsTextTokenType(type) || type == TokenType::Eof || type == TokenType::EndOfSentence ||
           type == TokenType::UserCancel || type == TokenType::NoTranslate ||
           type == TokenType::SkippedSent;
}

}  // namespace

CollectedSentence CollectSentence(const std::vector<TokenId>& ids, const TokenTextTable& texts,
                                  const SentenceLimits& limits) {
    CollectedSentence sentence;
    auto refuse = [&](Refusal reason) {
        if (sentence.refusal == Refusal::None) sentence.refusal = reason;
    };
    for (TokenId id : ids) {
        const unsigned type = TokenTypeOf(id);
        if (type == TokenType::Separator) {
            refuse(Refusal::Separator);
        } else if (type == TokenType::ContinueSentence || type == TokenType::IgnoredEndOfSentence) {
            continue;
        } else if (IsTextTokenType(type) && !IsBlank(type) && texts.TextOf(id).size() > kMaxTokenCharacters) {
            refuse(Refusal::OverlongToken);
        }
        if (IsKept(type)) sentence.ids.push_back(id);
    }
    std::size_t words = 0;
    std::size_t parserTokens = 0;
    for (TokenId id : sentence.ids) {
        const unsigned type = TokenTypeOf(id);
        if (IsWordLike(type)) ++words;
        if (IsTextTokenType(type) && !IsBlank(type)) ++parserTokens;
    }
    if (words > limits.maxWords) {
        refuse(Refusal::TooManyWords);
    } else if (parserTokens > kMaxParserTokens) {
        refuse(Refusal::TooManyTokens);
    } else if (sentence.ids.size() < 2) {
        refuse(Refusal::TooFewTokens);
    } else if (words > limits.longSentenceThreshold) {
        sentence.isLong = true;
    }
    return sentence;
}

}  // namespace pennaro
