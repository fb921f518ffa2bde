#include "servers/webproxy/ProxyShowBothFormatter.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/HTMLTagTranslator.h"
#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "servers/webproxy/PageHeadTest.h"

namespace pennaro {
namespace {

constexpr char16_t kFontOpen[] = u"<FONT COLOR=\"#803030\">";
constexpr char16_t kFontClose[] = u"</FONT>";

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == 0x3000; }

}  // namespace

TokenId& ProxySourceProducer::Produce(TokenId& out) {
    if (last_ != kNoTokenId) {
        TextTable()->Erase(TokenSerialOf(last_));
        last_ = kNoTokenId;
    }
    if (!ended_ && source_) {
        BSTR text = nullptr;
        if (SUCCEEDED(source_->GetConsumedSourceText(&text)) && text != nullptr) {
            const std::u16string_view view = BstrView(text);
            if (!view.empty()) {
                out = Allocator()->NewToken(TokenType::Word);
                TextTable()->Put(out, view);
                SysFreeString(text);
                last_ = out;
                return out;
            }
        }
        SysFreeString(text);
        // A null text: the source is finished and everything was taken.
        ended_ = true;
    }
    out = Allocator()->NewToken(TokenType::Eof);
    return out;
}

ProxyShowBothFormatter::ProxyShowBothFormatter()
    : loader_([](SGMLMarkupTags& tags, const std::string& location, TokenTextTable* texts) {
          MarkupSchemeReader().Load(tags, location, texts, nullptr);
      }) {}

ProxyShowBothFormatter::~ProxyShowBothFormatter() = default;

void ProxyShowBothFormatter::Setup(Producer* translated, TokenIdAllocator* allocator, TokenTextTable* texts,
                                   IProxyTranslationSource* source, std::u16string targetLanguage) {
    SetProducer(translated);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
    source_.SetTokenIdAllocator(allocator);
    source_.SetTokenTextTable(texts);
    source_.SetSource(source);
    targetLanguage_ = std::move(targetLanguage);
}

void ProxyShowBothFormatter::EnsureSchemeLoaded() {
    if (schemeLoaded_) return;
    schemeLoaded_ = true;
    loader_(tags_, targetLanguage_ == u"Japanese" ? "builtin://HTMLMarkupJ" : "builtin://HTMLMarkup", TextTable());
    tags_.SetTokenTexts(TextTable());
    sourceTokenizer_ = std::make_unique<SGMLTokenizer>(&source_, &tags_, Allocator(), TextTable());
}

TokenId ProxyShowBothFormatter::NextSource() {
    if (sourceEnded_) return Allocator()->NewToken(TokenType::Eof);
    TokenId token = kNoTokenId;
    sourceTokenizer_->Produce(token);
    if (TokenTypeOf(token) == TokenType::Eof) sourceEnded_ = true;
    return token;
}

bool ProxyShowBothFormatter::Parses(TokenId token, MarkupKind* kind) const {
    if (!tags_.IsMarkupToken(token)) return false;
    const std::u16string_view text = TextTable()->TextOf(token);
    if (text.empty()) return false;
    std::u16string name;
    return tags_.Classify(text, &name, kind);
}

bool ProxyShowBothFormatter::HasFlag(TokenId token, bool TagInfo::*flag) const {
    if (!tags_.IsMarkupToken(token)) return false;
    const std::u16string_view text = TextTable()->TextOf(token);
    if (text.empty()) return false;
    const TagInfo* tag = tags_.FindTag(text);
    return tag != nullptr && tag->*flag;
}

bool ProxyShowBothFormatter::IsBoundary(TokenId token) const { return HasFlag(token, &TagInfo::breaking); }

bool ProxyShowBothFormatter::TagsMatch(TokenId x, TokenId y) const {
    if (TokenTypeOf(x) != TokenTypeOf(y) || !tags_.IsMarkupToken(x) || !tags_.IsMarkupToken(y)) return false;
    const std::u16string_view a = TextTable()->TextOf(x);
    const std::u16string_view b = TextTable()->TextOf(y);
    return !a.empty() && !b.empty() && tags_.IsSameTag(a, b);
}

bool ProxyShowBothFormatter::IsNamed(TokenId token, std::u16string_view name) const {
    if (!tags_.IsMarkupToken(token)) return false;
    const std::u16string_view text = TextTable()->TextOf(token);
    return !text.empty() && tags_.IsTagNamed(text, name);
}

bool ProxyShowBothFormatter::HasVisibleText(const std::vector<TokenId>& tokens) const {
    for (const TokenId token : tokens) {
        MarkupKind kind{};
        if (Parses(token, &kind) && kind == MarkupKind::Reference) return true;
        const unsigned type = TokenTypeOf(token);
        if (!IsTextTokenType(type) || type == TokenType::Newline || type == TokenType::Space ||
            type == TokenType::Tab)
            continue;
        if (type != TokenType::Word) return true;
        const char16_t* text = nullptr;
        if (!TextTable()->Find(token, &text)) return true;
        for (const char16_t* c = text; *c; ++c) {
            if (!IsBlank(*c)) return true;
        }
    }
    return false;
}

TokenId ProxyShowBothFormatter::NewToken(unsigned type, std::u16string_view text) {
    const TokenId made = Allocator()->NewToken(type);
    TextTable()->Put(made, text);
    return made;
}

TokenId& ProxyShowBothFormatter::Produce(TokenId& out) {
    EnsureSchemeLoaded();
    while (output_.empty()) {
        if (finished_) {
            out = Allocator()->NewToken(TokenType::Eof);
            return out;
        }
        const TokenId token = Pull();
        const unsigned type = TokenTypeOf(token);
        MarkupKind kind{};
        if (type == TokenType::Eof) {
            FinishFormatting(token);
        } else if (IsBoundary(token) || type == TokenType::NoTranslate) {
            HandleBoundaryToken(token);
        } else if (Parses(token, &kind)) {
            if (kind == MarkupKind::Reference) translated_.push_back(token);
        } else if (type != TokenType::IgnoredEndOfSentence) {
            translated_.push_back(token);
        }
    }
    out = output_.front();
    output_.pop_front();
    return out;
}

void ProxyShowBothFormatter::HandleBoundaryToken(TokenId token) {
    if (SyncSource(token)) {
        FlushPendingTranslation();
        Emit(token);
    }
}

bool ProxyShowBothFormatter::SyncSource(TokenId token) {
    if (TokenTypeOf(token) == TokenType::Eof) {
        FinishFormatting(token);
        return true;
    }
    for (std::size_t i = 0; i < deferredSource_.size(); ++i) {
        if (TagsMatch(deferredSource_[i].tag, token)) {
            ConsumeSourceSegments(i);
            return true;
        }
    }
    for (;;) {
        const TokenId b = NextSource();
        if (TokenTypeOf(b) == TokenType::Eof) return false;
        if (IsBoundary(b) && !HasFlag(b, &TagInfo::dontCopy)) {
            if (TagsMatch(b, token)) {
                EmitSourceTokens(source_segment_);
                return true;
            }
            bool consumed = false;
            for (std::size_t j = 0; j < deferredTranslated_.size(); ++j) {
                if (TagsMatch(deferredTranslated_[j].tag, b)) {
                    ConsumeTranslatedSegments(j);
                    Emit(b);
                    consumed = true;
                    break;
                }
            }
            if (consumed) continue;
            deferredTranslated_.push_back({token, std::move(translated_)});
            translated_.clear();
            deferredSource_.push_back({b, std::move(source_segment_)});
            source_segment_.clear();
            return false;
        }
        source_segment_.push_back(b);
    }
}

void ProxyShowBothFormatter::ConsumeSourceSegments(std::size_t index) {
    for (std::size_t k = 0; k <= index; ++k) {
        EmitSourceTokens(deferredSource_[k].tokens);
        if (k < index) Emit(deferredSource_[k].tag);
    }
    deferredSource_.erase(deferredSource_.begin(), deferredSource_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    FlushPendingTranslation();
}

void ProxyShowBothFormatter::ConsumeTranslatedSegments(std::size_t index) {
    EmitAllPendingSource();
    bool open = false;
    for (std::size_t k = 0; k <= index; ++k) {
        if (!open && HasVisibleText(deferredTranslated_[k].tokens)) {
            EmitTranslationOpen();
            open = true;
        }
        EmitTranslatedTokens(deferredTranslated_[k].tokens);
    }
    deferredTranslated_.erase(deferredTranslated_.begin(),
                              deferredTranslated_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    if (open) EmitTranslationClose();
}

void ProxyShowBothFormatter::EmitAllPendingSource() {
    for (PendingSegment& segment : deferredSource_) {
        EmitSourceTokens(segment.tokens);
        Emit(segment.tag);
    }
    deferredSource_.clear();
    EmitSourceTokens(source_segment_);
}

void ProxyShowBothFormatter::FlushPendingTranslation() {
    bool open = false;
    for (PendingSegment& segment : deferredTranslated_) {
        if (!open && HasVisibleText(segment.tokens)) {
            EmitTranslationOpen();
            open = true;
        }
        EmitTranslatedTokens(segment.tokens);
    }
    deferredTranslated_.clear();
    if (!open && HasVisibleText(translated_)) {
        EmitTranslationOpen();
        open = true;
    }
    EmitTranslatedTokens(translated_);
    if (open) EmitTranslationClose();
}

void ProxyShowBothFormatter::FinishFormatting(TokenId end) {
    for (TokenId b = NextSource(); TokenTypeOf(b) != TokenType::Eof; b = NextSource()) source_segment_.push_back(b);
    EmitAllPendingSource();
    FlushPendingTranslation();
    Emit(end);
    finished_ = true;
}

void ProxyShowBothFormatter::EmitSourceTokens(std::vector<TokenId>& tokens) {
    for (const TokenId token : tokens) {
        if (HasFlag(token, &TagInfo::dontCopy)) continue;
        const std::u16string_view text = tags_.IsMarkupToken(token) ? TextTable()->TextOf(token) : std::u16string_view();
        const TagInfo* tag = text.empty() ? nullptr : tags_.FindTag(text);
        if (tag && !tag->dontCopyAttributes.empty()) {
            // The attributes the scheme does not copy are left out.
            std::u16string kept(text);
            std::u16string upper(kept);
            for (char16_t& c : upper) c = markup::AsciiUpper(c);
            for (const std::u16string& name : tag->dontCopyAttributes) {
                if (const auto range = HTMLTagTranslator::FindAttribute(upper, name)) {
                    kept.erase(range->start, range->end - range->start);
                    upper.erase(range->start, range->end - range->start);
                }
            }
            Emit(NewToken(TokenTypeOf(token), kept));
            continue;
        }
        Emit(token);
    }
    tokens.clear();
}

void ProxyShowBothFormatter::EmitTranslatedTokens(std::vector<TokenId>& tokens) {
    for (const TokenId token : tokens) {
        MarkupKind kind{};
        if ((Parses(token, &kind) && kind == MarkupKind::Reference) || IsTextTokenType(TokenTypeOf(token))) Emit(token);
    }
    tokens.clear();
}

void ProxyShowBothFormatter::EmitTranslationOpen() {
    if (!bodyStarted_) return;
    if (outsideSelect_ && lastNotParagraphOrBreak_) Emit(NewToken(MarkupTokenType::SGMLStartTag, u"<BR>"));
    Emit(NewToken(MarkupTokenType::SGMLStartTag, kFontOpen));
}

void ProxyShowBothFormatter::EmitTranslationClose() {
    if (!bodyStarted_) return;
    Emit(NewToken(MarkupTokenType::SGMLEndTag, kFontClose));
}

void ProxyShowBothFormatter::Emit(TokenId token) {
    EnsureSchemeLoaded();
    const unsigned type = TokenTypeOf(token);
    if (!bodyStarted_ && !BelongsBeforeBody(tags_, *TextTable(), token)) bodyStarted_ = true;
    if (outsideSelect_) {
        if (type == MarkupTokenType::SGMLStartTag && IsNamed(token, u"SELECT")) outsideSelect_ = false;
    } else if ((type == MarkupTokenType::SGMLEndTag && IsNamed(token, u"SELECT")) ||
               !tags_.CanContain(u"<SELECT>", token)) {
        outsideSelect_ = true;
    }
    lastNotParagraphOrBreak_ = !(IsNamed(token, u"P") || IsNamed(token, u"BR"));
    output_.push_back(token);
}

}  // namespace pennaro
