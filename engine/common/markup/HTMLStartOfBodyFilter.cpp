/*
 * Finds the boundary between head and body in a stream of tokens, adds the page's address there
 * and redirects some links on the way. Produce pulls tokens until queue_ has one to hand out.
 * PassOn sends each token to queue_, or to held_ while the head is still being read. atStart_ and
 * bodyStarted_ each change once and mark the phase, so the settings have to be in place before the
 * tokens they affect are pulled. Rewritten tags keep their token and only get a new text in the
 * table.
 */
#include "engine/common/markup/HTMLStartOfBodyFilter.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/AsciiCase.h"
#include "engine/common/markup/TagAttributeValue.h"
#include "engine/common/markup/UrlParts.h"

namespace pennaro {
namespace {

constexpr std::u16string_view kHttp = u"http://";

bool IsSchemeCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'+' || c == u'-' || c == u'.';
}

// "name://..." with a name of scheme characters that starts with a letter.
bool HasOwnScheme(std::u16string_view address) {
    const std::size_t separator = address.find(u"://");
    if (separator == 0 || separator == std::u16string_view::npos) return false;
    const char16_t first = markup::AsciiUpper(address[0]);
    if (first < u'A' || first > u'Z') return false;
    for (std::size_t at = 0; at < separator; ++at) {
        if (!IsSchemeCharacter(address[at])) return false;
    }
    return true;
}

std::u16string_view WithoutHttp(std::u16string_view address) {
    return markup::AsciiStartsWithIgnoringCase(address, kHttp) ? address.substr(kHttp.size())
                                                               : address;
}

}  // namespace

HTMLStartOfBodyFilter::HTMLStartOfBodyFilter(Producer* source, const SGMLMarkupTags* tags,
                                             TokenIdAllocator* allocator, TokenTextTable* texts)
    : tags_(tags) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

void HTMLStartOfBodyFilter::SetBaseURL(std::u16string_view address) {
    if (address.empty()) {
        baseAddress_.clear();
    } else if (HasOwnScheme(address)) {
        baseAddress_ = std::u16string(address);
    } else {
        baseAddress_ = std::u16string(kHttp);
        baseAddress_ += address;
    }
}

std::u16string HTMLStartOfBodyFilter::EscapeForAttribute(std::u16string_view address) {
    std::u16string written;
    written.reserve(address.size());
    // One pass over the input, so the ampersands written here are not escaped again. An address
    // that already holds character references gets their ampersands escaped once more, so pass it
    // in plain.
    for (char16_t c : address) {
        switch (c) {
            case u'&': written += u"&amp;"; break;
            case u'"': written += u"&quot;"; break;
            case u'<': written += u"&lt;"; break;
            case u'>': written += u"&gt;"; break;
            default: written += c;
        }
    }
    return written;
}

bool HTMLStartOfBodyFilter::IsMarkup(TokenId token, std::u16string_view* text) const {
    // Without tags_ no token counts as markup, so atStart_ never ends and the page passes unheld.
    // The callers test this first and may then use tags_ freely.
    if (tags_ == nullptr || !tags_->IsMarkupToken(token)) return false;
    *text = TextTable()->TextOf(token);
    return !text->empty() && tags_->Classify(*text, nullptr, nullptr);
}

bool HTMLStartOfBodyFilter::IsStartTagNamed(TokenId token, std::u16string_view name) const {
    std::u16string_view text;
    return TokenTypeOf(token) == MarkupTokenType::SGMLStartTag && IsMarkup(token, &text) &&
           tags_->IsTagNamed(text, name);
}

bool HTMLStartOfBodyFilter::IsEndTagNamed(TokenId token, std::u16string_view name) const {
    std::u16string_view text;
    return TokenTypeOf(token) == MarkupTokenType::SGMLEndTag && IsMarkup(token, &text) &&
           tags_->IsTagNamed(text, name);
}

bool HTMLStartOfBodyFilter::IsHeadContent(TokenId token) const {
    std::u16string_view text;
    // Words and white space count as head content, so the text of a TITLE does not start the body.
    if (!IsMarkup(token, &text)) return true;
    return IsStartTagNamed(token, u"HTML") || IsStartTagNamed(token, u"HEAD") ||
           IsEndTagNamed(token, u"HEAD") || tags_->CanContain(u"<HEAD>", text);
}

bool HTMLStartOfBodyFilter::StartsBody(TokenId token) const {
    std::u16string_view text;
    if (!IsMarkup(token, &text)) return false;
    // The HEAD end tag is named here because IsHeadContent accepts it as well: it starts the body,
    // yet does not set off the text meant for after the head.
    return IsEndTagNamed(token, u"HEAD") || IsStartTagNamed(token, u"BODY") || !IsHeadContent(token);
}

TokenId HTMLStartOfBodyFilter::NewToken(unsigned type, std::u16string_view text) {
    const TokenId made = Allocator()->NewToken(type);
    TextTable()->Put(made, text);
    return made;
}

TokenId& HTMLStartOfBodyFilter::Produce(TokenId& out) {
    // A held token leaves the queue empty, so pulling goes on; Eof is always queued, which ends
    // the loop. One token can also queue several, which later calls hand out one by one.
    while (queue_.empty()) {
        const TokenId token = Pull();
        if (TokenTypeOf(token) == MarkupTokenType::SGMLStartTag) {
            if (IsStartTagNamed(token, u"FRAME") || IsStartTagNamed(token, u"IFRAME")) {
                RewriteFrameSource(token);
            } else if (IsStartTagNamed(token, u"BASE")) {
                // The held tokens came before this BASE and must be queued first. Setting
                // bodyStarted_ then makes PassOn queue the tag directly and keeps PutInBase from
                // adding a second element.
                HandOnHeld();
                FillInBase(token);
                bodyStarted_ = true;
            }
        }
        if (!bodyInsert_.empty() && StartsBody(token)) {
            const std::u16string text = std::move(bodyInsert_);
            // Emptied before the text is put in, so that it goes in once; a moved-from string need
            // not be empty by itself.
            bodyInsert_.clear();
            PutInText(text);
        }
        // With a BASE in the page, a link such as "#top" would resolve against the base address
        // instead of the page on show.
        if (baseWritten_ && IsStartTagNamed(token, u"A")) RewriteInPageLink(token);
        PassOn(token);
        if (!headEndInsert_.empty() && !IsHeadContent(token)) {
            const std::u16string text = std::move(headEndInsert_);
            headEndInsert_.clear();
            PutInText(text);
        }
    }
    out = queue_.front();
    queue_.pop_front();
    return out;
}

void HTMLStartOfBodyFilter::PassOn(TokenId token) {
    if (atStart_) {
        std::u16string_view text;
        // Text and white space do not open the page, so input without any markup stays in this
        // phase up to Eof and gets no BASE.
        const bool opensPage = IsMarkup(token, &text) && !tags_->IsDeclarationToken(token) &&
                               !IsStartTagNamed(token, u"HTML") && !IsStartTagNamed(token, u"HEAD");
        if (!opensPage) {
            queue_.push_back(token);
            return;
        }
        atStart_ = false;
    }
    if (bodyStarted_) {
        queue_.push_back(token);
        return;
    }
    // A page that never starts its body still gets its BASE before the head
    // it held.
    if (StartsBody(token) || TokenTypeOf(token) == TokenType::Eof) {
        // Queued while the head is still in held_, so the order becomes BASE, held tokens, then
        // the token that started the body.
        PutInBase();
        bodyStarted_ = true;
    }
    if (!bodyStarted_) {
        held_.push_back(token);
        return;
    }
    HandOnHeld();
    queue_.push_back(token);
}

void HTMLStartOfBodyFilter::HandOnHeld() {
    queue_.insert(queue_.end(), held_.begin(), held_.end());
    held_.clear();
}

void HTMLStartOfBodyFilter::PutInBase() {
    if (baseAddress_.empty()) return;
    queue_.push_back(NewToken(TokenType::Newline, u"\n"));
    queue_.push_back(NewToken(MarkupTokenType::SGMLStartTag,
                              u"<BASE href=\"" + EscapeForAttribute(baseAddress_) + u"\">"));
    queue_.push_back(NewToken(TokenType::Newline, u"\n"));
    baseWritten_ = true;
}

void HTMLStartOfBodyFilter::FillInBase(TokenId base) {
    if (baseAddress_.empty()) return;
    // A copy, since the text is put back under the same token below.
    const std::u16string text(TextTable()->TextOf(base));
    if (text.empty()) return;
    std::size_t start = 0, length = 0;
    if (FindAttributeValue(text, u"HREF", &start, &length)) {
        // The page's own base wins.
        baseAddress_ = text.substr(start, length);
        // Later relative frame sources resolve against this address. baseWritten_ is left alone,
        // as nothing was added.
        return;
    }
    // Right after the tag's name, so that "<BASE>" gets its address inside the
    // tag and the attributes it has stay as they are.
    std::size_t nameEnd = text.find(u'<');
    // In a BASE tag with a TARGET attribute the scan starts at index 1 and stops at the space at
    // index 5, where HREF goes in.
    nameEnd = nameEnd == std::u16string::npos ? 0 : nameEnd + 1;
    while (nameEnd < text.size() && text[nameEnd] != u'>' && text[nameEnd] != u'/' &&
           text[nameEnd] != u' ' && text[nameEnd] != u'\t' && text[nameEnd] != u'\n' &&
           text[nameEnd] != u'\r') {
        ++nameEnd;
    }
    std::u16string filled = text.substr(0, nameEnd);
    filled += u" HREF=\"" + EscapeForAttribute(baseAddress_) + u"\"";
    filled += text.substr(nameEnd);
    TextTable()->Put(base, filled);
    baseWritten_ = true;
}

void HTMLStartOfBodyFilter::PutInText(const std::u16string& text) {
    PassOn(NewToken(TokenType::Newline, u"\n"));
    PassOn(NewToken(MarkupTokenType::SGMLStartTag, text));
    PassOn(NewToken(TokenType::Newline, u"\n"));
}

void HTMLStartOfBodyFilter::RewriteInPageLink(TokenId anchor) {
    if (pageAddress_.empty()) return;
    const std::u16string text(TextTable()->TextOf(anchor));
    std::size_t start = 0, length = 0;
    if (!FindAttributeValue(text, u"HREF", &start, &length) || length == 0 || text[start] != u'#')
        return;
    TextTable()->Put(anchor, text.substr(0, start) + EscapeForAttribute(pageAddress_) +
                                 text.substr(start));
}

void HTMLStartOfBodyFilter::RewriteFrameSource(TokenId frame) {
    if (linkPrefix_.empty()) return;
    const std::u16string text(TextTable()->TextOf(frame));
    std::size_t start = 0, length = 0;
    if (!FindAttributeValue(text, u"SRC", &start, &length) || length == 0) return;
    const std::u16string_view value = std::u16string_view(text).substr(start, length);

    std::u16string target;
    if (markup::AsciiStartsWithIgnoringCase(value, kHttp)) {
        target = value.substr(kHttp.size());
    } else if (value.front() == u'/') {
        target = EscapeForAttribute(SplitUrl(pageAddress_).host);
        target += value;
    } else {
        std::u16string_view base = WithoutHttp(baseAddress_);
        const std::size_t lastSlash = base.rfind(u'/');
        if (lastSlash != std::u16string_view::npos) base = base.substr(0, lastSlash);
        target = EscapeForAttribute(base);
        if (!target.empty() && target.back() != u'/' && value.front() != u'/') target += u'/';
        target += value;
    }
    std::u16string rewritten = text.substr(0, start);
    rewritten += kHttp;
    rewritten += EscapeForAttribute(linkPrefix_);
    rewritten += ComposeUrl(SplitUrl(target));
    // Everything around the old value, including its quotes and the other attributes, is kept.
    rewritten += text.substr(start + length);
    TextTable()->Put(frame, rewritten);
}

}  // namespace pennaro
