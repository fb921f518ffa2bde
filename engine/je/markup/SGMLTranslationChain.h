#pragma once
// The J-to-E markup translation chain and the helper that owns one run of it.
//
//   reader of the caller's text -> SGML tokenizer -> character references ->
//   HTML no-translate -> no-translate folding -> [HTML sentence ender] ->
//   sentence ender -> sentence retriever -> state recorder ->
//   translation filter -> character set -> annotator -> tag translator ->
//   body start -> no-translate expander -> final sentence end -> sink writer
//
// The sentence ender, the translation filter and the tag translator are
// installed from outside (the translation library's layer does it in
// ConfigureChain, with the markup scheme's name); the helper installs its
// sink writer. A source that comes in sentences (IPOSSettingTranslationSource)
// runs without the HTML sentence ender, each of its sentences ending with an
// EndOfSentence. The markup scheme named "builtin://NAME" is the program's
// own, "file:///PATH" a file, anything else none; its messages go to the
// error interface and the run goes on with what was loaded. The context
// strings (the open markup the text starts inside) start the element state.
//
// A helper lives for one run: Run once, from one thread; RequestStop, from
// any thread, makes the next read of the caller's text throw
// UserCanceledException. Failures pass to the caller of Run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/FinalSentenceEnd.h"
#include "engine/common/ProducerFromITranslationSource.h"
#include "engine/common/SentenceRetriever.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/HTMLAltTransAnnotator.h"
#include "engine/common/markup/HTMLAnnotator.h"
#include "engine/common/markup/HTMLCharSetFilter.h"
#include "engine/common/markup/HTMLNoTranslateFilter.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/HTMLSentenceEnder.h"
#include "engine/common/markup/HTMLStartOfBodyFilter.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/HTMLStateRecorder.h"
#include "engine/common/markup/HTMLTagTranslator.h"
#include "engine/common/markup/MarkupSchemeErrorReport.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/NoTranslateFilter.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "engine/common/markup/TokenCorrespondenceStore.h"
#include "engine/je/markup/SGMLTranslationStages.h"
#include "platform/com/ComPtr.h"

namespace pennaro::je {

// Reads the scheme a chain names into `tags` ("" loads nothing).
void LoadMarkupSchemeByName(SGMLMarkupTags& tags, const std::string& name, const TokenTextTable* texts,
                            MarkupSchemeErrors* errors);

class SGMLTranslationChain {
  public:
    struct Tables {
        TokenIdAllocator* tokenIds;
        TokenTextTable* tokenTexts;
        TokenCorrespondenceStore* correspondences;
        SentenceTokensDatabase* sentenceTokens;
        CompoundTokenDatabase* compoundTokens;
        SGMLMarkupTags* markupTags;
    };

    SGMLTranslationChain(Producer* sourceProducer, IDispatch* errorInterface,
                         const std::vector<std::u16string>& contextStrings, const std::u16string& baseURL,
                         const Tables& tables, bool splitSentences);
    virtual ~SGMLTranslationChain() = default;
    SGMLTranslationChain(const SGMLTranslationChain&) = delete;
    SGMLTranslationChain& operator=(const SGMLTranslationChain&) = delete;

    void SetSentenceEnder(SGMLSentenceEnder* stage) { sentenceEnder_ = stage, linked_ = false; }
    void SetTranslationFilter(SGMLTranslationFilter* stage) { translationFilter_ = stage, linked_ = false; }
    void SetTagTranslator(HTMLTagTranslator* stage) { tagTranslator_ = stage, linked_ = false; }
    void SetTerminalConsumer(TerminalConsumerFromITranslationSink* stage) { terminal_ = stage, linked_ = false; }
    void SetMarkupSchemeName(std::string name) { markupSchemeName_ = std::move(name); }
    const std::string& MarkupSchemeName() const { return markupSchemeName_; }

    // Links the stages when they are not, loads the scheme and pumps the sink
    // writer to the end. Throws std::logic_error when a stage is missing.
    void Run();

    virtual void LoadMarkupScheme();
    // Called by the sink writer before each token it pulls.
    virtual void BeforeNextToken() {}
    virtual void LinkStages();
    virtual HTMLAnnotator& GetAnnotator() { return annotator_; }

    bool UsesHTMLSentenceEnder() const { return splitSentences_; }
    const HTMLState& State() const { return htmlState_; }
    const CompoundTokenDatabase& NoTranslateTokens() const { return noTranslateTokens_; }

  protected:
    // The annotator's arguments, for a chain that builds its own.
    HTMLAnnotator& BaseAnnotator() { return annotator_; }

  private:
    bool linked_ = false;
    Producer* sourceProducer_;
    TokenIdAllocator* tokenIds_;
    TokenTextTable* tokenTexts_;
    SGMLMarkupTags* markupTags_;
    SentenceTokensDatabase* sentenceTokens_;
    MarkupSchemeErrorReport errors_;
    HTMLState htmlState_;
    CompoundTokenDatabase noTranslateTokens_;
    SGMLTokenizer tokenizer_;
    HTMLRefSubstituter referenceSubstituter_;
    HTMLNoTranslateFilter htmlNoTranslate_;
    NoTranslateFilter noTranslate_;
    HTMLSentenceEnder htmlSentenceEnder_;
    SGMLSentenceEnder* sentenceEnder_ = nullptr;
    SentenceRetriever retriever_;
    HTMLStateRecorder stateRecorder_;
    SGMLTranslationFilter* translationFilter_ = nullptr;
    HTMLCharSetFilter charSetFilter_;
    HTMLAnnotator annotator_;
    HTMLTagTranslator* tagTranslator_ = nullptr;
    HTMLStartOfBodyFilter bodyStart_;
    NoTranslateExpander expander_;
    FinalSentenceEnd finalSentenceEnd_;
    TerminalConsumerFromITranslationSink* terminal_ = nullptr;
    std::string markupSchemeName_;
    bool splitSentences_;
    bool noInitialContext_;
};

// Sends each alternative of one sentence out inside the markup the sentence
// stood in.
class SGMLAltTranslationChain : public SGMLTranslationChain {
  public:
    SGMLAltTranslationChain(Producer* sourceProducer, IDispatch* errorInterface,
                            const std::vector<std::u16string>& contextStrings, const std::u16string& baseURL,
                            const Tables& tables, bool splitSentences);
    HTMLAnnotator& GetAnnotator() override { return altAnnotator_; }

  private:
    HTMLAltTransAnnotator altAnnotator_;
};

// The reader of the caller's text for a chain that reads each character's
// text once (the SGML tokenizer copies it at once): the text of a character
// token is forgotten when the next token is asked for, so a long page's
// table keeps none of the characters read.
class OnceReadSourceProducer : public ProducerFromITranslationSource {
  public:
    using ProducerFromITranslationSource::ProducerFromITranslationSource;
    TokenId& Produce(TokenId& out) override;

  private:
    TokenId lastWord_ = kNoTokenId;
};

class SGMLTranslationChainHelper {
  public:
    // Each interface may be null but the sink; the helper holds a reference
    // on source, preferences, progress and error interface, the sink writer
    // one on the sink.
    SGMLTranslationChainHelper(IDispatch* source, IDispatch* preferences, IDispatch* sink, IDispatch* progress,
                               std::vector<std::u16string> contextStrings, IDispatch* errorInterface);
    virtual ~SGMLTranslationChainHelper();
    SGMLTranslationChainHelper(const SGMLTranslationChainHelper&) = delete;
    SGMLTranslationChainHelper& operator=(const SGMLTranslationChainHelper&) = delete;

    void Run();
    // May be called from any thread.
    void RequestStop() { sourceProducer_.Cancel(); }

    SGMLTranslationChain* Chain() const { return chain_.get(); }

    // What the run's tables hold now, by serial numbers issued (for tests
    // and benchmarks; each count walks every serial number).
    std::size_t TokenTexts() const;
    std::uint32_t TokensIssued() const { return tokenIds_.LastSerial(); }
    std::size_t Correspondences() const { return correspondences_.Count(); }
    std::size_t SentenceEntries() const;
    std::size_t CompoundEntries() const;

  protected:
    virtual void CreateChain(bool splitSentences);
    virtual void ConfigureChain() {}
    virtual std::u16string GetBaseURL() { return {}; }

    SGMLTranslationChain::Tables ChainTables();
    void InstallTerminal();

    IDispatch* Source() const { return source_.Get(); }
    IDispatch* Preferences() const { return preferences_.Get(); }
    IDispatch* ErrorInterface() const { return errorInterface_.Get(); }
    const std::vector<std::u16string>& ContextStrings() const { return contextStrings_; }
    TokenIdAllocator& TokenIds() { return tokenIds_; }
    TokenTextTable& TokenTextsTable() { return tokenTexts_; }
    TokenCorrespondenceStore& CorrespondenceStore() { return correspondences_; }
    SGMLMarkupTags& MarkupTags() { return markupTags_; }
    ProducerFromITranslationSource& SourceProducer() { return sourceProducer_; }
    SGMLTerminalConsumer& Terminal() { return terminal_; }
    std::unique_ptr<SGMLTranslationChain>& ChainSlot() { return chain_; }

  private:
    ComPtr<IDispatch> source_;
    ComPtr<IDispatch> preferences_;
    ComPtr<IDispatch> progress_;
    ComPtr<IDispatch> errorInterface_;
    std::vector<std::u16string> contextStrings_;
    TokenIdAllocator tokenIds_;
    TokenTextTable tokenTexts_;
    TokenCorrespondenceStore correspondences_;
    SentenceTokensDatabase sentenceTokens_;
    CompoundTokenDatabase compoundTokens_;
    SGMLMarkupTags markupTags_;
    OnceReadSourceProducer sourceProducer_;
    SGMLTerminalConsumer terminal_;
    std::unique_ptr<SGMLTranslationChain> chain_;
};

// The helper of an alternates run: the chain with the alternates' annotator;
// the sink writer keeps what it wrote, since every alternative is the same
// source sentence again.
class SGMLAltTranslationChainHelper : public SGMLTranslationChainHelper {
  public:
    SGMLAltTranslationChainHelper(IDispatch* source, IDispatch* preferences, IDispatch* sink, IDispatch* progress,
                                  std::vector<std::u16string> contextStrings, IDispatch* errorInterface,
                                  std::int32_t selStart, std::int32_t selEnd, std::int32_t maxAlternates);

  protected:
    void CreateChain(bool splitSentences) override;

    std::int32_t SelStart() const { return selStart_; }
    std::int32_t SelEnd() const { return selEnd_; }
    std::int32_t MaxAlternates() const { return maxAlternates_; }

  private:
    std::int32_t selStart_;
    std::int32_t selEnd_;
    std::int32_t maxAlternates_;
};

}  // namespace pennaro::je
