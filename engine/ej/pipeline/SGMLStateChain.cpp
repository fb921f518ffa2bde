#include "engine/ej/pipeline/SGMLStateChain.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/OpenElementContext.h"
#include "engine/ej/service/UserDataLocations.h"

namespace pennaro {
namespace {

std::vector<std::u16string> BuildContext(Producer& stream, const DecorePrefs& prefs,
                                         std::string location, IDispatch* errorInterface,
                                         const std::vector<std::u16string>& startContext,
                                         const CoreTables& tables) {
    SGMLStateChain chain(&stream, prefs, tables, std::move(location), errorInterface,
                         startContext);
    chain.RunToEnd();
    return chain.EndContext();
}

}  // namespace

bool SGMLStateChain::NullConsumer::Consume() { return TokenTypeOf(Pull()) != TokenType::Eof; }

SGMLStateChain::SGMLStateChain(Producer* stream, const DecorePrefs& prefs, const CoreTables& tables,
                               std::string markupLocation, IDispatch* errorInterface,
                               const std::vector<std::u16string>& startContext)
    : BasicTranslator(stream, &nullConsumer_, prefs, tables),
      errors_(errorInterface),
      htmlState_(&markupTags_, &TextTable(), &Allocator()),
      sgmlTokenizer_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      referenceSubstituter_(nullptr, &markupTags_, &Allocator(), &TextTable(), &referenceTokens_),
      htmlNoTranslate_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      noTranslate_(nullptr, &Allocator(), &noTranslateTokens_),
      htmlSentenceEnder_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      stateRecorder_(nullptr, &markupTags_, &Allocator(), &TextTable(), &htmlState_) {
    sgmlTokenizer_.SetMessages(&errors_);
    EnglishSentenceEnder& sentenceEnd = SentenceEndStage();
    sentenceEnd.SetNewlinesSignificant(false);
    sentenceEnd.SetMarkupTags(&markupTags_);
    // As the translation chain does: the state starts from the context with
    // the scheme's tables in place, so the strings read as the page's markup.
    if (!markupLocation.empty())
        MarkupSchemeReader().Load(markupTags_, markupLocation, &TextTable(), &errors_);
    markupTags_.SetTokenTexts(&TextTable());
    htmlState_.Reset(startContext);
}

std::vector<std::u16string> SGMLStateChain::EndContext() const {
    return OpenElementContext(htmlState_, markupTags_);
}

Producer* SGMLStateChain::BuildChain() {
    Producer* last = BasicTranslator::BuildChain();
    WordTokenizer().SetCompoundDatabase(&referenceTokens_);
    return last;
}

Producer* SGMLStateChain::AfterSource(Producer* producer) {
    Link(sgmlTokenizer_, producer);
    Link(referenceSubstituter_, &sgmlTokenizer_);
    return &referenceSubstituter_;
}

Producer* SGMLStateChain::BeforeSentenceEnd(Producer* producer) {
    Link(htmlNoTranslate_, producer);
    Link(noTranslate_, &htmlNoTranslate_);
    Link(htmlSentenceEnder_, &noTranslate_);
    return &htmlSentenceEnder_;
}

Producer* SGMLStateChain::BeforeTranslator(Producer* producer) {
    Link(stateRecorder_, producer);
    Link(passThrough_, &stateRecorder_);
    return nullptr;  // the translator is never pulled
}

Producer* SGMLStateChain::BeforeEndStage(Producer*) { return &passThrough_; }

std::vector<std::u16string> BuildHTMLContext(Producer& stream, const DecorePrefs& prefs,
                                             const std::string& /*docTypeLocation*/,
                                             IDispatch* errorInterface,
                                             const std::vector<std::u16string>& startContext,
                                             const CoreTables& tables) {
    return BuildContext(stream, prefs, MakeBuiltinLocation("HTMLMarkup"), errorInterface,
                        startContext, tables);
}

std::vector<std::u16string> BuildSGMLContext(Producer& stream, const DecorePrefs& prefs,
                                             const std::string& docTypeLocation,
                                             IDispatch* errorInterface,
                                             const std::vector<std::u16string>& startContext,
                                             const CoreTables& tables) {
    return BuildContext(stream, prefs, docTypeLocation, errorInterface, startContext, tables);
}

}  // namespace pennaro
