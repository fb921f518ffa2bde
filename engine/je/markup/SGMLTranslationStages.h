#pragma once
// The stages of the J-to-E markup chain that the translation library's layer
// fills in, and the chain's end:
//
//   SGMLSentenceEnder      cuts the token stream into sentences (FillPending
//                          is the subclass's), or passes it through when the
//                          source already comes in sentences;
//   SGMLTranslationFilter  collects one sentence at a time without its markup,
//                          has the subclass translate its text, cuts the
//                          translation into Word tokens along the alignment's
//                          target spans, records which source tokens each
//                          stands for, and hands the words on followed by the
//                          sentence's end token;
//   SGMLAltTranslationFilter  the same over the first sentence only, handing
//                          on each of its alternative translations as a
//                          sentence of its own, then EOF;
//   SGMLTerminalConsumer   the sink writer, reporting how far the chain's
//                          reader of the caller's text has come.
//
// The blanks and line ends before and after a sentence's text are handed on
// as they came (so they stay where they stood in the page) and only the text
// between them is translated; the blank a translation ends with is dropped
// when the page has blanks after the sentence.
//
// Alignment records are SharedWordEntry values: source spans in characters of
// the sentence's text (without markup and the blanks around it), target spans in characters of the
// translation. Target spans are handed on in text order; a span that starts
// inside text already handed on is skipped and never moves the cursor back,
// so no character of the translation is written twice. Failures of the
// input and of the subclass pass to the chain's runner.
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/SentenceAlignment.h"
#include "engine/je/markup/TerminalConsumerFromITranslationSink.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {
class ProducerFromITranslationSource;
class SGMLMarkupTags;
class TokenCorrespondenceStore;
}  // namespace pennaro

namespace pennaro::je {

class SGMLTranslationChain;

class SGMLSentenceEnder : public Filter {
  public:
    // Neither object is held; both may be null.
    SGMLSentenceEnder(Producer* input, TokenIdAllocator* tokenIds, TokenTextTable* tokenTexts,
                      IDispatch* preferences, IDispatch* errorInterface);

    TokenId& Produce(TokenId& out) override;

    void SetSplitting(bool splitting) { splitting_ = splitting; }
    bool Splitting() const { return splitting_; }

  protected:
    // Appends the tokens of at least one sentence, or an EOF, to Pending().
    virtual void FillPending() = 0;

    std::deque<TokenId>& Pending() { return pending_; }
    std::vector<TokenId>& Scratch() { return scratch_; }
    IDispatch* Preferences() const { return preferences_; }
    IDispatch* ErrorInterface() const { return errorInterface_; }

  private:
    IDispatch* preferences_;
    IDispatch* errorInterface_;
    bool splitting_ = true;
    std::vector<TokenId> scratch_;
    std::deque<TokenId> pending_;
};

class SGMLTranslationFilter : public Filter {
  public:
    using Alignment = std::vector<SharedWordEntry>;

    // Holds a reference on the preferences and the error interface (either
    // may be null).
    SGMLTranslationFilter(Producer* input, TokenIdAllocator* tokenIds, TokenTextTable* tokenTexts,
                          TokenCorrespondenceStore* correspondences, const SGMLMarkupTags* markupTags,
                          IDispatch* preferences, IDispatch* errorInterface);

    TokenId& Produce(TokenId& out) override;

    // The next sentence: the tokens whose texts make up `text` (markup and
    // tokens without a text left out) and the EndOfSentence or EOF that ended it.
    virtual void CollectSentence(std::vector<TokenId>& tokens, std::u16string& text, TokenId& endToken);

    // Hands the translation on as Word tokens cut at the alignment's target
    // spans and records the sentence's correspondences; the end token last.
    void EmitTranslation(TokenId endToken, const std::vector<TokenId>& tokens, const std::u16string& text,
                         const std::u16string& translation, const Alignment& alignment);

    // The tokens whose text starts inside [start, start + length) of the
    // text that `tokens` make up.
    std::vector<TokenId> CollectSourceTokens(const std::vector<TokenId>& tokens, std::uint32_t start,
                                             std::uint32_t length) const;

  protected:
    virtual void BeforeTranslate(const std::vector<TokenId>& /*tokens*/, const std::u16string& /*text*/,
                                 TokenId /*endToken*/) {}
    virtual void Translate(const std::vector<TokenId>& tokens, const std::u16string& text, TokenId endToken,
                           std::u16string& translation, Alignment& alignment) = 0;

    IDispatch* Preferences() const { return preferences_.Get(); }
    IDispatch* ErrorInterface() const { return errorInterface_.Get(); }
    // A sentence handed on again under the same end token adds its records
    // to those kept for that token (each word token is its own, so every
    // reader finds the records of the words it holds, however far the
    // stages after this one have read ahead).
    void KeepEarlierCorrespondences() { keepEarlierCorrespondences_ = true; }

  private:
    bool IsBlankToken(TokenId token) const;
    TokenId MakeWordToken(const std::u16string& translation, std::uint32_t start, std::uint32_t length);

    TokenCorrespondenceStore* correspondences_;
    const SGMLMarkupTags* markupTags_;
    std::deque<TokenId> pending_;
    ComPtr<IDispatch> preferences_;
    ComPtr<IDispatch> errorInterface_;
    bool keepEarlierCorrespondences_ = false;
};

class SGMLAltTranslationFilter : public SGMLTranslationFilter {
  public:
    using Alternative = std::pair<std::u16string, Alignment>;

    SGMLAltTranslationFilter(Producer* input, TokenIdAllocator* tokenIds, TokenTextTable* tokenTexts,
                             TokenCorrespondenceStore* correspondences, const SGMLMarkupTags* markupTags,
                             IDispatch* preferences, IDispatch* errorInterface, std::int32_t selStart,
                             std::int32_t selEnd, std::int32_t maxAlternates);

    // The first sentence once for each alternative, then EOF. A first
    // sentence without text, or one for which no alternative came, ends
    // the stream after it.
    void CollectSentence(std::vector<TokenId>& tokens, std::u16string& text, TokenId& endToken) override;

    const std::vector<Alternative>& Alternatives() const { return alternatives_; }

  protected:
    void BeforeTranslate(const std::vector<TokenId>& tokens, const std::u16string& text,
                         TokenId endToken) override;
    void Translate(const std::vector<TokenId>& tokens, const std::u16string& text, TokenId endToken,
                   std::u16string& translation, Alignment& alignment) override;
    virtual void ComputeAlternates(const std::vector<TokenId>& tokens, const std::u16string& text,
                                   TokenId endToken, std::vector<Alternative>& alternatives) = 0;

    std::int32_t SelStart() const { return selStart_; }
    std::int32_t SelEnd() const { return selEnd_; }
    std::int32_t MaxAlternates() const { return maxAlternates_; }

  private:
    static constexpr std::uint32_t kNone = 0x7FFFFFFF;

    std::vector<Alternative> alternatives_;
    std::int32_t selStart_;
    std::int32_t selEnd_;
    std::int32_t maxAlternates_;
    bool haveSentence_ = false;
    bool computed_ = false;
    std::vector<TokenId> savedTokens_;
    std::u16string savedText_;
    TokenId savedEndToken_ = kNoTokenId;
    std::uint32_t current_ = kNone;
};

class SGMLTerminalConsumer : public TerminalConsumerFromITranslationSink {
  public:
    SGMLTerminalConsumer(IUnknown* sink, IUnknown* progress, TokenTextTable* tokenTexts,
                         SentenceTokensDatabase* sentenceTokens, TokenCorrespondenceStore* correspondences,
                         CompoundTokenDatabase* compoundTokens);

    void SetChain(SGMLTranslationChain* chain) { chain_ = chain; }
    // Kept only when it is the reader of the caller's text.
    void SetSourceProducer(Producer* producer);

  protected:
    TokenId NextInputToken() override;
    std::uint32_t SourcePosition() const override;

  private:
    SGMLTranslationChain* chain_ = nullptr;
    const ProducerFromITranslationSource* sourceProducer_ = nullptr;
};

}  // namespace pennaro::je
