#include "engine/je/sentences/FirstSentence.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenSourceText.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeReader.h"

namespace pennaro::je {
namespace {

// Reads tokens until their texts reach `start` (as `details` counts line
// feeds); false when the source ends first.
bool SkipTo(Producer& source, std::uint32_t start, TokenTextTable& texts, FindDetails* details) {
    const std::uint64_t lineFeedUnits = details ? details->lineFeedUnits : 1;
    std::uint64_t units = 0;
    std::uint64_t characters = 0;
    bool reached = true;
    while (units < start) {
        TokenId token = kNoTokenId;
        source.Produce(token);
        if (TokenTypeOf(token) == TokenType::Eof) {
            reached = false;
            break;
        }
        const std::u16string_view text = texts.TextOf(token);
        characters += text.size();
        for (char16_t c : text) units += c == u'\n' ? lineFeedUnits : 1;
    }
    if (details) {
        details->unitsSkipped = units;
        details->charactersSkipped = characters;
        details->sentenceEnded = false;
    }
    return reached;
}

bool EndsSentence(const std::vector<TokenId>& tokens) {
    return !tokens.empty() && TokenTypeOf(tokens.back()) == TokenType::EndOfSentence;
}

}  // namespace

std::u16string FirstSentenceText(Producer& source, std::uint32_t start, TokenIdAllocator& ids,
                                 TokenTextTable& texts, FindDetails* details) {
    source.SetTokenTextTable(&texts);
    source.SetTokenIdAllocator(&ids);
    if (!SkipTo(source, start, texts, details)) return {};
    EOSDetector detector(&source, &ids, &texts);
    const std::vector<TokenId> sentence = detector.NextSentence();
    if (details) details->sentenceEnded = EndsSentence(sentence);
    return TokensToText(texts, sentence);
}

std::vector<TokenId> FirstMarkupSentenceTokens(Producer& source, const std::string& schemeURL, std::uint32_t start,
                                               TokenIdAllocator& ids, TokenTextTable& texts,
                                               IDispatch* errorInterface, FindDetails* details) {
    source.SetTokenTextTable(&texts);
    source.SetTokenIdAllocator(&ids);
    if (!SkipTo(source, start, texts, details)) return {};
    EOSDetectorSGML chain(schemeURL, errorInterface, ids, texts, source);
    std::vector<TokenId> sentence = chain.NextSentence();
    if (details) details->sentenceEnded = chain.SentenceEnded();
    return sentence;
}

std::vector<TokenId> FirstHTMLSentenceTokens(Producer& source, std::uint32_t start, TokenIdAllocator& ids,
                                             TokenTextTable& texts, IDispatch* errorInterface,
                                             FindDetails* details) {
    return FirstMarkupSentenceTokens(source, "builtin://HTMLMarkup", start, ids, texts, errorInterface, details);
}

std::u16string FirstMarkupSentenceText(Producer& source, const std::string& schemeURL, std::uint32_t start,
                                       TokenIdAllocator& ids, TokenTextTable& texts, IDispatch* errorInterface,
                                       FindDetails* details) {
    return TokensToText(texts,
                        FirstMarkupSentenceTokens(source, schemeURL, start, ids, texts, errorInterface, details));
}

std::u16string FirstHTMLSentenceText(Producer& source, std::uint32_t start, TokenIdAllocator& ids,
                                     TokenTextTable& texts, IDispatch* errorInterface, FindDetails* details) {
    return TokensToText(texts, FirstHTMLSentenceTokens(source, start, ids, texts, errorInterface, details));
}

bool EOSDetectorSGML::SentenceGrabbingConsumer::Consume() {
    for (;;) {
        const TokenId token = Pull();
        const unsigned type = TokenTypeOf(token);
        if (type == TokenType::Eof || type == TokenType::EndOfSentence || type == TokenType::UserCancel) {
            sentenceEnded_ = type == TokenType::EndOfSentence;
            return false;
        }
        std::vector<TokenId> components;
        if ((references_ != nullptr && references_->GetComponents(token, components)) ||
            (noTranslate_ != nullptr && noTranslate_->GetComponents(token, components))) {
            collected_.insert(collected_.end(), components.begin(), components.end());
        } else {
            collected_.push_back(token);
        }
    }
}

EOSDetectorSGML::EOSDetectorSGML(std::string schemeURL, IDispatch* errorInterface, TokenIdAllocator& ids,
                                 TokenTextTable& texts, Producer& source)
    : schemeURL_(std::move(schemeURL)),
      errors_(errorInterface),
      ids_(ids),
      texts_(texts),
      htmlState_(&markupTags_, &texts, &ids),
      tokenizer_(&source, &markupTags_, &ids, &texts),
      references_(&tokenizer_, &markupTags_, &ids, &texts, &referenceTokens_, true),
      htmlNoTranslate_(&references_, &markupTags_, &ids, &texts),
      noTranslate_(&htmlNoTranslate_, &ids, &noTranslateTokens_),
      htmlSentenceEnder_(&noTranslate_, &markupTags_, &ids, &texts),
      sentenceEnder_(&htmlSentenceEnder_, &ids, &texts),
      stateRecorder_(&sentenceEnder_, &markupTags_, &ids, &texts, &htmlState_) {
    tokenizer_.SetMessages(&errors_);
    grabber_.SetProducer(&stateRecorder_);
    grabber_.SetTokenTextTable(&texts);
    grabber_.SetReferenceDatabase(&referenceTokens_);
    grabber_.SetNoTranslateDatabase(&noTranslateTokens_);
    source.SetTokenIdAllocator(&ids);
    source.SetTokenTextTable(&texts);
    markupTags_.SetTokenTexts(&texts);
}

std::vector<TokenId> EOSDetectorSGML::NextSentence() {
    if (!schemeLoaded_) {
        schemeLoaded_ = true;
        if (!schemeURL_.empty()) MarkupSchemeReader().Load(markupTags_, schemeURL_, &texts_, &errors_);
    }
    grabber_.Collected().clear();
    while (grabber_.Consume()) {
    }
    return grabber_.Collected();
}

}  // namespace pennaro::je
