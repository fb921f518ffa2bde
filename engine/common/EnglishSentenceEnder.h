#pragma once
// The sentence-end stage of the E-to-J chains, behind the word tokenizer. It
// reads its tokens through a quote closer into a window that holds the coming
// sentence, asks at each token whether the sentence ends there, lets the
// user's sentence-end rules confirm, move or veto that end, and hands the
// sentence on, its end marked by one EndOfSentence token.
//
// This stage ends sentences only where the text already has them: at
// EndOfSentence and SkippedSent tokens and at the end of the text. The English
// sentence-end finder derives from it and brings the rules of English.
//
// Full stops of list and section numbers ('1.', 'Chapter 3.') have their
// serial numbers recorded in the chain's set, so later stages can tell them
// from sentence ends.
//
// A window that reaches its size limit without an end is cut at its last
// index, and the cut ends a sentence like any other end.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/common/EnglishQuoteCloser.h"
#include "engine/common/PipelineStages.h"
#include "engine/common/SentenceEndWords.h"
#include "engine/common/UserSentenceEndFinder.h"

namespace pennaro {

class MarkupTags;

class EnglishSentenceEnder : public Filter {
public:
    // The largest number of tokens a sentence may gather.
    static constexpr std::size_t kWindowLimit = 5000;

    // Tells newline-like tokens from blank and content ones, for the line
    // start of the next sentence.
    class NewlineLikeTokenDetector {
    public:
        enum Kind { kNewlineLike = 0, kContent = 1, kBlank = 2 };
        virtual ~NewlineLikeTokenDetector() = default;
        virtual void SetMarkupTags(const MarkupTags* tags) { markupTags_ = tags; }
        virtual int ClassifyToken(TokenId token, const TokenTextTable& texts) const;

    protected:
        const MarkupTags* markupTags_ = nullptr;
    };

    EnglishSentenceEnder();
    ~EnglishSentenceEnder() override;
    EnglishSentenceEnder(const EnglishSentenceEnder&) = delete;
    EnglishSentenceEnder& operator=(const EnglishSentenceEnder&) = delete;

    // Consumer part; the source, allocator and text table are passed on to
    // the quote closer in use.
    void SetProducer(Producer* producer) override;
    void SetTokenIdAllocator(TokenIdAllocator* allocator) override;
    void SetTokenTextTable(TokenTextTable* textTable) override;
    TokenId& Produce(TokenId& out) override;

    // The reader of rule files (by default the sentence-end rule file
    // reader). An empty path clears the user rules; another path loads them
    // through the loader. False when rules were asked for and none could be
    // loaded (no loader, or the loader failed); the stage then goes on
    // without user rules.
    void SetUserSentenceEndLoader(UserSentenceEndLoader loader) { loader_ = std::move(loader); }
    virtual bool SetUserSentenceEndFile(const std::string& path);

    // The dictionaries' words; this stage asks none.
    virtual void SetDictionaries(SentenceEndWords* /*words*/) {}
    virtual void SetNewlinesSignificant(bool /*significant*/) {}

    // Makes closer the quote closer in use and gives it this stage's source,
    // allocator and text table; null goes back to the embedded closer.
    virtual void SetQuoteCloser(EnglishQuoteCloser* closer);
    EnglishQuoteCloser* QuoteCloser() const { return quoteCloser_; }
    EnglishQuoteCloser* EmbeddedQuoteCloser() { return &embeddedCloser_; }

    // The chain's set of serial numbers of list-number full stops (and of the
    // hyphens in '3-1.'); null records nothing.
    void SetListNumberPeriods(std::set<std::uint32_t>* periods) { listNumberPeriods_ = periods; }
    // The chain's markup tags; null for plain text. They go to the quote
    // closer and the newline detector too. With tags, newlines end
    // sentences from a PRE, SCRIPT or STYLE start tag to its end tag.
    void SetMarkupTags(const MarkupTags* tags);
    const MarkupTags* GetMarkupTags() const { return markupTags_; }

    bool LineStart() const { return lineStart_; }
    // Whether the first sentence starts a line (true by default): for a
    // chain that starts reading in the middle of a text.
    void SetLineStart(bool lineStart) { lineStart_ = lineStart; }

protected:
    virtual void FillSentence();
    virtual void EmitSentence(std::size_t end);
    virtual TokenId NewEndOfSentenceToken();
    // True when the sentence ends at (or, with a changed end, around) index b.
    virtual bool IsSentenceEnd(std::size_t b, std::size_t& end);
    virtual bool ApplyUserRules(std::size_t b, std::size_t& end);
    virtual void AdjustSentenceEnd(std::size_t& end);
    virtual std::size_t AppendEndOfSentence();

    // Records a list-number full stop at p; true when it is one.
    bool NotePeriod(std::size_t p);

    // Reads tokens until index i exists; false when the text ended before it.
    bool EnsureToken(std::size_t i);
    std::size_t WindowSize() const { return pending_.size(); }
    // The token at i; EnsureToken(i) must have answered true.
    TokenId TokenAt(std::size_t i) const { return pending_[i]; }
    unsigned TypeAt(std::size_t i) const { return TokenTypeOf(pending_[i]); }
    void SetTypeAt(std::size_t i, unsigned type);
    void InsertToken(std::size_t i, TokenId token);
    // The text of token i, looked up once per window position; null for a
    // token without text.
    const char16_t* Text(std::size_t i);
    // Newline, Space or Tab at index i.
    bool IsLineBlank(std::size_t i) const;

    NewlineLikeTokenDetector* NewlineDetector() const { return newlineDetector_; }

private:
    void ReadToken();

    std::deque<TokenId> output_;
    std::vector<TokenId> pending_;
    std::set<std::uint32_t>* listNumberPeriods_ = nullptr;
    const MarkupTags* markupTags_ = nullptr;
    // One entry per window index: looked up yet, and the text (or null).
    struct CachedText {
        bool looked = false;
        const char16_t* text = nullptr;
    };
    std::vector<CachedText> textCache_;
    bool lineStart_ = true;
    EnglishQuoteCloser embeddedCloser_;
    EnglishQuoteCloser* quoteCloser_ = nullptr;
    NewlineLikeTokenDetector embeddedDetector_;
    NewlineLikeTokenDetector* newlineDetector_ = &embeddedDetector_;
    UserSentenceEndLoader loader_ = LoadUserSentenceEndFile;
    std::unique_ptr<UserSentenceEndFinder> userRules_;
};

}  // namespace pennaro
