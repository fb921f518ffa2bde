#pragma once
// Keeps a translated page's relative links working wherever it is shown: the
// stage finds where the head of the page ends and its body begins and puts a
// BASE element with the page's address into the head, or fills the address
// into a BASE element of the page that has none. A page whose own BASE names
// an address keeps it and gets no second one.
//
//   base "http://u/": <HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>x
//   -> <HTML><HEAD> LF <BASE href="http://u/"> LF <TITLE>T</TITLE></HEAD><BODY>x
//
// Lifecycle: at the start, everything up to the first markup that is not a
// declaration or an HTML or HEAD start tag passes at once; then tokens are
// held while the head is read; at the body start (a HEAD end tag, a BODY
// start tag, anything that cannot stand in a head), at a BASE element of the
// page or at EOF the BASE element (if any) and the held tokens go on, and
// everything after passes straight through. A page that never starts its
// body is handed on whole at EOF.
//
// The address is written inside double quotes with "&", the double quote,
// "<" and ">" as character references, so no address can add markup to the
// page. An empty base address turns all of this off: the tokens pass in
// their order unchanged.
//
// A host can also put two texts into the page (at the start of the body and
// after the head), send in-page links through the page's address and FRAME
// and IFRAME sources through a prefix; the translation engine sets none of
// them.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/PipelineStages.h"
#include "engine/common/markup/MarkupTags.h"

namespace pennaro {

class HTMLStartOfBodyFilter : public Filter {
public:
    HTMLStartOfBodyFilter(Producer* source, const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                          TokenTextTable* texts);

    TokenId& Produce(TokenId& out) override;

    // Empty clears the base address. An address without a scheme of its own
    // ("name://") gets "http://" in front.
    void SetBaseURL(std::u16string_view address);
    const std::u16string& BaseURL() const { return baseAddress_; }

    // For hosts that show pages elsewhere: markup put in at the body start and
    // after the head, the address in-page links ("#...") are sent to, and the
    // prefix FRAME and IFRAME sources are sent through (its two parts joined).
    void SetBodyInsert(std::u16string text) { bodyInsert_ = std::move(text); }
    void SetHeadEndInsert(std::u16string text) { headEndInsert_ = std::move(text); }
    void SetPageAddress(std::u16string address) { pageAddress_ = std::move(address); }
    void SetLinkPrefix(std::u16string first, std::u16string second) {
        linkPrefix_ = std::move(first) + std::move(second);
    }

    // Whether a BASE element was put in or filled.
    bool BaseWritten() const { return baseWritten_; }

    // An address as it may stand in a double-quoted attribute value.
    static std::u16string EscapeForAttribute(std::u16string_view address);

private:
    bool IsMarkup(TokenId token, std::u16string_view* text) const;
    bool IsStartTagNamed(TokenId token, std::u16string_view name) const;
    bool IsEndTagNamed(TokenId token, std::u16string_view name) const;
    bool IsHeadContent(TokenId token) const;
    bool StartsBody(TokenId token) const;
    void PassOn(TokenId token);
    void HandOnHeld();
    void PutInBase();
    void FillInBase(TokenId base);
    void PutInText(const std::u16string& text);
    void RewriteInPageLink(TokenId anchor);
    void RewriteFrameSource(TokenId frame);
    TokenId NewToken(unsigned type, std::u16string_view text);

    const SGMLMarkupTags* tags_;
    std::u16string bodyInsert_;
    std::u16string headEndInsert_;
    std::u16string baseAddress_;
    std::u16string pageAddress_;
    std::u16string linkPrefix_;
    bool atStart_ = true;
    bool bodyStarted_ = false;
    bool baseWritten_ = false;
    std::vector<TokenId> held_;
    std::deque<TokenId> queue_;
};

}  // namespace pennaro
