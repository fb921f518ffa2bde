#include "engine/je/markup/SGMLTranslationChain.h"

#include <stdexcept>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::je {
namespace {

template <typename Stage>
void Link(Stage& stage, Producer* upstream) {
    stage.SetProducer(upstream);
}

bool OffersSentences(IDispatch* source) {
    if (source == nullptr) return false;
    ComPtr<IPOSSettingTranslationSource> sentences;
    return SUCCEEDED(source->QueryInterface(IidOf<IPOSSettingTranslationSource>(), sentences.AsOutVoid())) &&
           sentences;
}

}  // namespace

TokenId& OnceReadSourceProducer::Produce(TokenId& out) {
    if (lastWord_ != kNoTokenId) {
        TextTable()->Erase(TokenSerialOf(lastWord_));
        lastWord_ = kNoTokenId;
    }
    ProducerFromITranslationSource::Produce(out);
    if (TokenTypeOf(out) == TokenType::Word) lastWord_ = out;
    return out;
}

void LoadMarkupSchemeByName(SGMLMarkupTags& tags, const std::string& name, const TokenTextTable* texts,
                            MarkupSchemeErrors* errors) {
    if (name.empty()) return;
    if (!name.starts_with("builtin://") && !name.starts_with("file:///")) return;
    MarkupSchemeReader().Load(tags, name, texts, errors);
}

SGMLTranslationChain::SGMLTranslationChain(Producer* sourceProducer, IDispatch* errorInterface,
                                           const std::vector<std::u16string>& contextStrings,
                                           const std::u16string& baseURL, const Tables& tables,
                                           bool splitSentences)
    : sourceProducer_(sourceProducer),
      tokenIds_(tables.tokenIds),
      tokenTexts_(tables.tokenTexts),
      markupTags_(tables.markupTags),
      sentenceTokens_(tables.sentenceTokens),
      errors_(errorInterface),
      htmlState_(tables.markupTags, tables.tokenTexts, tables.tokenIds),
      tokenizer_(sourceProducer, tables.markupTags, tables.tokenIds, tables.tokenTexts),
      referenceSubstituter_(&tokenizer_, tables.markupTags, tables.tokenIds, tables.tokenTexts,
                            tables.compoundTokens, true),
      htmlNoTranslate_(&referenceSubstituter_, tables.markupTags, tables.tokenIds, tables.tokenTexts),
      noTranslate_(&htmlNoTranslate_, tables.tokenIds, &noTranslateTokens_),
      htmlSentenceEnder_(&noTranslate_, tables.markupTags, tables.tokenIds, tables.tokenTexts),
      stateRecorder_(&retriever_, tables.markupTags, tables.tokenIds, tables.tokenTexts, &htmlState_),
      charSetFilter_(nullptr, tables.markupTags, tables.tokenIds, tables.tokenTexts),
      annotator_(&charSetFilter_, tables.markupTags, tables.tokenIds, tables.tokenTexts, tables.correspondences,
                 &htmlState_),
      bodyStart_(nullptr, tables.markupTags, tables.tokenIds, tables.tokenTexts),
      expander_(nullptr, tables.tokenIds, &noTranslateTokens_),
      splitSentences_(splitSentences),
      noInitialContext_(contextStrings.empty()) {
    tokenizer_.SetMessages(&errors_);
    retriever_.SetTokenIdAllocator(tables.tokenIds);
    retriever_.SetTokenTextTable(tables.tokenTexts);
    retriever_.SetSentenceTokens(tables.sentenceTokens);
    expander_.SetReferenceTokens(tables.compoundTokens);
    finalSentenceEnd_.SetTokenIdAllocator(tables.tokenIds);
    finalSentenceEnd_.SetTokenTextTable(tables.tokenTexts);
    bodyStart_.SetBaseURL(baseURL);
    tables.markupTags->SetTokenTexts(tables.tokenTexts);
    htmlState_.Reset(contextStrings);
}

void SGMLTranslationChain::LoadMarkupScheme() {
    LoadMarkupSchemeByName(*markupTags_, markupSchemeName_, tokenTexts_, &errors_);
}

void SGMLTranslationChain::LinkStages() {
    if (sentenceEnder_ == nullptr || translationFilter_ == nullptr || tagTranslator_ == nullptr ||
        terminal_ == nullptr) {
        throw std::logic_error("the markup chain is missing a stage");
    }
    Link(*sentenceEnder_, splitSentences_ ? static_cast<Producer*>(&htmlSentenceEnder_) : &noTranslate_);
    Link(retriever_, sentenceEnder_);
    Link(*translationFilter_, &stateRecorder_);
    Link(charSetFilter_, translationFilter_);
    translationFilter_->SetTokenIdAllocator(tokenIds_);
    HTMLAnnotator& annotator = GetAnnotator();
    Link(annotator, &charSetFilter_);
    Link(*tagTranslator_, &annotator);
    Link(bodyStart_, tagTranslator_);
    Link(expander_, &bodyStart_);
    Link(finalSentenceEnd_, &expander_);
    terminal_->SetProducer(&finalSentenceEnd_);
    terminal_->SetTokenTextTable(tokenTexts_);
    terminal_->SetNoTranslateDatabase(&noTranslateTokens_);
    terminal_->SetMarkupSyntax(markupTags_);
    annotator.SetOpenMarkup(htmlState_.GetCurrentOpenElements());
}

void SGMLTranslationChain::Run() {
    if (!linked_) {
        LinkStages();
        linked_ = true;
    }
    LoadMarkupScheme();
    while (terminal_->Consume()) {
    }
}

SGMLAltTranslationChain::SGMLAltTranslationChain(Producer* sourceProducer, IDispatch* errorInterface,
                                                 const std::vector<std::u16string>& contextStrings,
                                                 const std::u16string& baseURL, const Tables& tables,
                                                 bool splitSentences)
    : SGMLTranslationChain(sourceProducer, errorInterface, contextStrings, baseURL, tables, splitSentences),
      altAnnotator_(nullptr, tables.markupTags, tables.tokenIds, tables.tokenTexts, tables.correspondences,
                    const_cast<HTMLState*>(&State())) {}

SGMLTranslationChainHelper::SGMLTranslationChainHelper(IDispatch* source, IDispatch* preferences, IDispatch* sink,
                                                       IDispatch* progress, std::vector<std::u16string> contextStrings,
                                                       IDispatch* errorInterface)
    : source_(source),
      preferences_(preferences),
      progress_(progress),
      errorInterface_(errorInterface),
      contextStrings_(std::move(contextStrings)),
      sourceProducer_(source, &tokenIds_, false),
      terminal_(sink, progress, &tokenTexts_, &sentenceTokens_, &correspondences_, &compoundTokens_) {
    sourceProducer_.SetTokenTextTable(&tokenTexts_);
    markupTags_.SetTokenTexts(&tokenTexts_);
    terminal_.SetSourceProducer(&sourceProducer_);
}

SGMLTranslationChainHelper::~SGMLTranslationChainHelper() { chain_.reset(); }

std::size_t SGMLTranslationChainHelper::TokenTexts() const {
    std::size_t count = 0;
    const char16_t* text = nullptr;
    for (std::uint32_t serial = 1; serial <= tokenIds_.LastSerial(); ++serial)
        count += tokenTexts_.Find(MakeTokenId(serial, 0), &text) ? 1 : 0;
    return count;
}

std::size_t SGMLTranslationChainHelper::SentenceEntries() const {
    std::size_t count = 0;
    for (std::uint32_t serial = 1; serial <= tokenIds_.LastSerial(); ++serial)
        count += sentenceTokens_.Contains(MakeTokenId(serial, 0)) ? 1 : 0;
    return count;
}

std::size_t SGMLTranslationChainHelper::CompoundEntries() const {
    std::size_t count = 0;
    for (std::uint32_t serial = 1; serial <= tokenIds_.LastSerial(); ++serial)
        count += compoundTokens_.Contains(MakeTokenId(serial, 0)) ? 1 : 0;
    return count;
}

SGMLTranslationChain::Tables SGMLTranslationChainHelper::ChainTables() {
    return {&tokenIds_, &tokenTexts_, &correspondences_, &sentenceTokens_, &compoundTokens_, &markupTags_};
}

void SGMLTranslationChainHelper::CreateChain(bool splitSentences) {
    chain_ = std::make_unique<SGMLTranslationChain>(&sourceProducer_, errorInterface_.Get(), contextStrings_,
                                                    GetBaseURL(), ChainTables(), splitSentences);
}

void SGMLTranslationChainHelper::InstallTerminal() {
    chain_->SetTerminalConsumer(&terminal_);
    terminal_.SetChain(chain_.get());
}

void SGMLTranslationChainHelper::Run() {
    const bool preBroken = OffersSentences(source_.Get());
    sourceProducer_.SetSentencePerChunk(preBroken);
    CreateChain(!preBroken);
    ConfigureChain();
    InstallTerminal();
    chain_->Run();
}

SGMLAltTranslationChainHelper::SGMLAltTranslationChainHelper(IDispatch* source, IDispatch* preferences,
                                                             IDispatch* sink, IDispatch* progress,
                                                             std::vector<std::u16string> contextStrings,
                                                             IDispatch* errorInterface, std::int32_t selStart,
                                                             std::int32_t selEnd, std::int32_t maxAlternates)
    : SGMLTranslationChainHelper(source, preferences, sink, progress, std::move(contextStrings), errorInterface),
      selStart_(selStart),
      selEnd_(selEnd),
      maxAlternates_(maxAlternates) {
    Terminal().SetReleaseWritten(false);
}

void SGMLAltTranslationChainHelper::CreateChain(bool splitSentences) {
    ChainSlot() = std::make_unique<SGMLAltTranslationChain>(&SourceProducer(), ErrorInterface(), ContextStrings(),
                                                            GetBaseURL(), ChainTables(), splitSentences);
    InstallTerminal();
}

}  // namespace pennaro::je
