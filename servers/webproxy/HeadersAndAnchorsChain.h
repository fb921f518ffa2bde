#pragma once
// Page mode A: the page passes unchanged, and right after the text of the
// title, each heading H1-H6, each definition term (DT) and each link (A)
// the engine's translation of that text is put in, in the body inside
// <FONT COLOR="#803030">, in the head (TITLE) after a space alone:
//
//   <H1>Welcome</H1>  ->  <H1>Welcome<FONT COLOR="#803030"> [Welcome]</FONT></H1>
//
// The chain (HTMLHandAChain) runs on the connection thread: the tokenizer,
// then
//   HTMLHandADontCopyFilter       tags the scheme marks DONTCOPY, or that
//                                 carry a DONTCOPYATTRIBUTES list, dropped;
//   HTMLHeadersAndAnchorsFilter   each listed element marked with
//                                 StartTranslating ... StopTranslating, up
//                                 to its end tag or the first tag it cannot
//                                 contain (nested listed elements are part
//                                 of the outer one);
//   TranslationEngineInlineFilter the text of each marked region translated
//                                 at once (one synchronous call; one more,
//                                 with the text left over, at the end of the
//                                 page) and put in as text, escaped;
//   PageTagTranslator             tags and Content-Type META elements;
// then the start-of-body stage. A failing call leaves that text
// untranslated; its failure is kept for the end of the page.
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "servers/webproxy/HTMLInserterChain.h"
#include "servers/webproxy/PageTagTranslator.h"

namespace pennaro {

class PageTextReader;

// The reader's pieces as Word tokens (the tokenizer runs them together),
// then EOF. A piece's text is dropped when the next is asked for.
class PageTextProducer final : public Producer {
  public:
    explicit PageTextProducer(PageTextReader& reader) : reader_(reader) {}
    TokenId& Produce(TokenId& out) override;

  private:
    PageTextReader& reader_;
    TokenId last_ = kNoTokenId;
    bool finished_ = false;
};

class HTMLHandADontCopyFilter final : public Filter {
  public:
    HTMLHandADontCopyFilter(const SGMLMarkupTags* tags, TokenIdAllocator* allocator, TokenTextTable* texts);
    TokenId& Produce(TokenId& out) override;

  private:
    const SGMLMarkupTags* tags_;
};

class HTMLHeadersAndAnchorsFilter final : public Filter {
  public:
    HTMLHeadersAndAnchorsFilter(const SGMLMarkupTags* tags, TokenIdAllocator* allocator, TokenTextTable* texts);
    TokenId& Produce(TokenId& out) override;
    bool IsListedTag(TokenId token) const;

  private:
    const SGMLMarkupTags* tags_;
    TokenId held_ = kNoTokenId;
    std::u16string openText_;  // the start tag of the element being marked
};

class TranslationEngineInlineFilter final : public Filter {
  public:
    // The translation of a text, or the failure's text when there is none.
    struct Result {
        std::optional<std::u16string> translation;
        std::u16string failure;
    };
    using Translate = std::function<Result(const std::u16string& text)>;

    TranslationEngineInlineFilter(const SGMLMarkupTags* tags, TokenIdAllocator* allocator, TokenTextTable* texts,
                                  Translate translate);
    TokenId& Produce(TokenId& out) override;

    const std::vector<std::u16string>& Failures() const { return failures_; }

  private:
    void TranslateRun();
    TokenId NewToken(unsigned type, std::u16string_view text);

    const SGMLMarkupTags* tags_;
    Translate translate_;
    bool bodyStarted_ = false;
    int depth_ = 0;
    std::u16string run_;  // the texts of the marked region so far
    std::deque<TokenId> output_;
    std::vector<std::u16string> failures_;
};

class HTMLHandAChain final : public HTMLInserterChain {
  public:
    HTMLHandAChain(Producer* upstream, SGMLMarkupTags* tags, TokenIdAllocator* allocator, TokenTextTable* texts,
                   TranslationEngineInlineFilter::Translate translate);

    const std::vector<std::u16string>& Failures() const { return engine_.Failures(); }

  protected:
    Producer* InsertFilters(Producer* tokenizer) override;

  private:
    HTMLHandADontCopyFilter dontCopy_;
    HTMLHeadersAndAnchorsFilter marker_;
    TranslationEngineInlineFilter engine_;
    PageTagTranslator tagTranslator_;
};

// Text as it may stand in a page: "&", "<", ">" and the double quote as
// character references.
std::u16string EscapeAsPageText(std::u16string_view text);

}  // namespace pennaro
