#include "servers/webproxy/HeadersAndAnchorsChain.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "servers/webproxy/PageHeadTest.h"
#include "servers/webproxy/PageTextReader.h"

namespace pennaro {
namespace {

const std::set<std::u16string, std::less<>> kListedNames = {u"A",  u"DT", u"H1", u"H2",   u"H3",
                                                            u"H4", u"H5", u"H6", u"TITLE"};

}  // namespace

std::u16string EscapeAsPageText(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        switch (c) {
            case u'&': out += u"&amp;"; break;
            case u'<': out += u"&lt;"; break;
            case u'>': out += u"&gt;"; break;
            case u'"': out += u"&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

TokenId& PageTextProducer::Produce(TokenId& out) {
    if (last_ != kNoTokenId) {
        TextTable()->Erase(TokenSerialOf(last_));
        last_ = kNoTokenId;
    }
    if (!finished_) {
        const std::u16string piece = reader_.ReadText();
        if (!piece.empty()) {
            out = Allocator()->NewToken(TokenType::Word);
            TextTable()->Put(out, piece);
            last_ = out;
            return out;
        }
        finished_ = true;
    }
    out = Allocator()->NewToken(TokenType::Eof);
    return out;
}

HTMLHandADontCopyFilter::HTMLHandADontCopyFilter(const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                                                 TokenTextTable* texts)
    : tags_(tags) {
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

TokenId& HTMLHandADontCopyFilter::Produce(TokenId& out) {
    for (;;) {
        const TokenId token = Pull();
        if (tags_->IsMarkupToken(token)) {
            const std::u16string_view text = TextTable()->TextOf(token);
            const TagInfo* tag = text.empty() ? nullptr : tags_->FindTag(text);
            if (tag && (tag->dontCopy || !tag->dontCopyAttributes.empty())) continue;
        }
        out = token;
        return out;
    }
}

HTMLHeadersAndAnchorsFilter::HTMLHeadersAndAnchorsFilter(const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                                                         TokenTextTable* texts)
    : tags_(tags) {
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

bool HTMLHeadersAndAnchorsFilter::IsListedTag(TokenId token) const {
    const std::u16string_view text = TextTable()->TextOf(token);
    std::u16string name;
    if (text.empty() || !tags_->Classify(text, &name, nullptr)) return false;
    for (char16_t& c : name) c = markup::AsciiUpper(c);
    return kListedNames.count(name) != 0;
}

TokenId& HTMLHeadersAndAnchorsFilter::Produce(TokenId& out) {
    if (held_ != kNoTokenId) {
        out = held_;
        held_ = kNoTokenId;
        return out;
    }
    const TokenId token = Pull();
    const bool markup = tags_->IsMarkupToken(token);
    const bool hasText = markup && !TextTable()->TextOf(token).empty();
    if (!openText_.empty()) {
        const std::u16string_view openText = openText_;
        bool ends = false;
        if (hasText && tags_->IsMatchingEndTag(openText, TextTable()->TextOf(token))) {
            ends = true;
        } else if (!markup || (hasText && tags_->CanContain(openText, token))) {
            out = token;
            return out;
        } else {
            ends = true;  // a tag the element cannot hold, or markup without text
        }
        if (ends) {
            held_ = token;
            openText_.clear();
            out = Allocator()->NewToken(TokenType::StopTranslating);
            return out;
        }
    }
    if (TokenTypeOf(token) == MarkupTokenType::SGMLStartTag && hasText && IsListedTag(token)) {
        // Kept as text: the tag itself goes on and may leave the table.
        openText_ = TextTable()->TextOf(token);
        held_ = Allocator()->NewToken(TokenType::StartTranslating);
    }
    out = token;
    return out;
}

TranslationEngineInlineFilter::TranslationEngineInlineFilter(const SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                                                             TokenTextTable* texts, Translate translate)
    : tags_(tags), translate_(std::move(translate)) {
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

TokenId TranslationEngineInlineFilter::NewToken(unsigned type, std::u16string_view text) {
    const TokenId made = Allocator()->NewToken(type);
    TextTable()->Put(made, text);
    return made;
}

void TranslationEngineInlineFilter::TranslateRun() {
    std::u16string text = std::move(run_);
    run_.clear();
    Result result;
    try {
        result = translate_(text);
    } catch (...) {
        result.failure = u"?";
    }
    if (!result.translation) {
        // The text stays as it is; the failure is told at the page's end.
        if (!result.failure.empty()) failures_.push_back(std::move(result.failure));
        return;
    }
    if (bodyStarted_) output_.push_back(NewToken(MarkupTokenType::SGMLStartTag, u"<FONT COLOR=\"#803030\">"));
    output_.push_back(NewToken(TokenType::Space, u" "));
    output_.push_back(NewToken(TokenType::Word, EscapeAsPageText(*result.translation)));
    if (bodyStarted_) output_.push_back(NewToken(MarkupTokenType::SGMLEndTag, u"</FONT>"));
}

TokenId& TranslationEngineInlineFilter::Produce(TokenId& out) {
    while (output_.empty()) {
        const TokenId token = Pull();
        const unsigned type = TokenTypeOf(token);
        if (type == TokenType::Eof) {
            depth_ = 0;
            TranslateRun();
            output_.push_back(token);
        } else if (type == TokenType::StopTranslating) {
            if (depth_ > 0 && --depth_ == 0) TranslateRun();
        } else if (type == TokenType::StartTranslating) {
            ++depth_;
        } else {
            if (!bodyStarted_ && !BelongsBeforeBody(*tags_, *TextTable(), token)) bodyStarted_ = true;
            if (depth_ > 0 && IsTextTokenType(type) && type != TokenType::Newline && type != TokenType::Space &&
                type != TokenType::Tab)
                // The text is taken now: later stages may drop it from the table.
                run_ += TextTable()->TextOf(token);
            output_.push_back(token);
        }
    }
    out = output_.front();
    output_.pop_front();
    return out;
}

HTMLHandAChain::HTMLHandAChain(Producer* upstream, SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                               TokenTextTable* texts, TranslationEngineInlineFilter::Translate translate)
    : HTMLInserterChain(upstream, tags, allocator, texts),
      dontCopy_(tags, allocator, texts),
      marker_(tags, allocator, texts),
      engine_(tags, allocator, texts, std::move(translate)),
      tagTranslator_(&engine_, tags, allocator, texts) {}

Producer* HTMLHandAChain::InsertFilters(Producer* tokenizer) {
    dontCopy_.SetProducer(tokenizer);
    marker_.SetProducer(&dontCopy_);
    engine_.SetProducer(&marker_);
    return &tagTranslator_;
}

}  // namespace pennaro
