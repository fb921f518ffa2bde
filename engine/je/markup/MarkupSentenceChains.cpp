#include "engine/je/markup/MarkupSentenceChains.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/markup/OpenElementContext.h"
#include "engine/je/markup/SGMLTranslationChain.h"

namespace pennaro::je {
namespace {

// Reads and drops one token per step; ends at EOF.
class NullConsumer : public TerminalConsumer {
  public:
    bool Consume() override { return TokenTypeOf(Pull()) != TokenType::Eof; }
};

}  // namespace

SGMLEOSDetectorChain::SGMLEOSDetectorChain(Producer* input, std::string markupSchemeName, IDispatch* preferences,
                                           IDispatch* errorInterface)
    : markupSchemeName_(std::move(markupSchemeName)),
      preferences_(preferences),
      errorInterface_(errorInterface),
      errors_(errorInterface),
      htmlState_(&markupTags_, &tokenTexts_, &tokenIds_),
      tokenizer_(input, &markupTags_, &tokenIds_, &tokenTexts_),
      referenceSubstituter_(&tokenizer_, &markupTags_, &tokenIds_, &tokenTexts_, &compoundTokens_, true),
      htmlNoTranslate_(&referenceSubstituter_, &markupTags_, &tokenIds_, &tokenTexts_),
      noTranslate_(&htmlNoTranslate_, &tokenIds_, &noTranslateTokens_),
      htmlSentenceEnder_(&noTranslate_, &markupTags_, &tokenIds_, &tokenTexts_),
      stateRecorder_(nullptr, &markupTags_, &tokenIds_, &tokenTexts_, &htmlState_) {
    input->SetTokenIdAllocator(&tokenIds_);
    input->SetTokenTextTable(&tokenTexts_);
    markupTags_.SetTokenTexts(&tokenTexts_);
    tokenizer_.SetMessages(&errors_);
    grabber_.SetProducer(&stateRecorder_);
    grabber_.SetTokenTextTable(&tokenTexts_);
    grabber_.SetReferenceTokens(&compoundTokens_);
    grabber_.SetNoTranslateTokens(&noTranslateTokens_);
}

std::u16string SGMLEOSDetectorChain::GrabSentence() {
    if (!schemeLoaded_) {
        LoadMarkupSchemeByName(markupTags_, markupSchemeName_, &tokenTexts_, &errors_);
        schemeLoaded_ = true;
    }
    if (stateRecorder_.GetProducer() == nullptr) stateRecorder_.SetProducer(&htmlSentenceEnder_);
    grabber_.Collected().clear();
    while (grabber_.Consume()) {
    }
    return grabber_.Collected();
}

std::vector<std::u16string> ComputeMarkupState(Producer& input, const std::string& markupSchemeName,
                                               IDispatch* errorInterface,
                                               const std::vector<std::u16string>& contextStrings) {
    MarkupSchemeErrorReport errors(errorInterface);
    SGMLMarkupTags markupTags;
    TokenIdAllocator tokenIds;
    TokenTextTable tokenTexts;
    HTMLState htmlState(&markupTags, &tokenTexts, &tokenIds);
    input.SetTokenIdAllocator(&tokenIds);
    input.SetTokenTextTable(&tokenTexts);
    markupTags.SetTokenTexts(&tokenTexts);
    SGMLTokenizer tokenizer(&input, &markupTags, &tokenIds, &tokenTexts);
    tokenizer.SetMessages(&errors);
    HTMLRefSubstituter references(&tokenizer, &markupTags, &tokenIds, &tokenTexts, nullptr, true);
    HTMLStateRecorder recorder(&references, &markupTags, &tokenIds, &tokenTexts, &htmlState);
    NullConsumer end;
    end.SetProducer(&recorder);
    end.SetTokenTextTable(&tokenTexts);
    // The scheme first, so that the context is read as the page's markup is.
    LoadMarkupSchemeByName(markupTags, markupSchemeName, &tokenTexts, &errors);
    htmlState.Reset(contextStrings);
    while (end.Consume()) {
    }
    return OpenElementContext(htmlState, markupTags);
}

std::vector<std::u16string> ComputeHTMLState(Producer& input, IDispatch* errorInterface,
                                             const std::vector<std::u16string>& contextStrings) {
    return ComputeMarkupState(input, "builtin://HTMLMarkup", errorInterface, contextStrings);
}

}  // namespace pennaro::je
