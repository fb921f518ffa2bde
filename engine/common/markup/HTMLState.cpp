#include "engine/common/markup/HTMLState.h"

#include <algorithm>
#include <set>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

namespace {

bool IsWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' ||
           c == 0x00A0 || c == 0x3000;
}

}  // namespace

HTMLState::HTMLState(const SGMLMarkupTags* tags, TokenTextTable* texts, TokenIdAllocator* allocator)
    : tags_(tags), texts_(texts), allocator_(allocator) {}

std::u16string_view HTMLState::TextOf(TokenId token) const {
    return texts_ == nullptr ? std::u16string_view() : texts_->TextOf(token);
}

bool HTMLState::IsBlank(TokenId token) const {
    switch (TokenTypeOf(token)) {
        case TokenType::Newline:
        case TokenType::Space:
        case TokenType::Tab:
            return true;
        case TokenType::Word: {
            const std::u16string_view text = TextOf(token);
            return std::all_of(text.begin(), text.end(), IsWhiteSpace);
        }
        default:
            return false;
    }
}

bool HTMLState::Classified(TokenId token, MarkupKind* kind) const {
    if (tags_ == nullptr || !tags_->IsMarkupToken(token)) return false;
    const std::u16string_view text = TextOf(token);
    return !text.empty() && tags_->Classify(text, nullptr, kind);
}

// Start tags of elements with content, and empty markup, become the current node.
bool HTMLState::IsOpeningNode(TokenId token) const {
    if (TokenTypeOf(token) == 0) return true;
    MarkupKind kind{};
    if (!Classified(token, &kind)) return false;
    return kind == MarkupKind::Start || tags_->IsEmpty(TextOf(token));
}

int HTMLState::Append(TokenId token) {
    nodes_.push_back({token, current_});
    const int index = static_cast<int>(nodes_.size()) - 1;
    nodeBySerial_[TokenSerialOf(token)] = index;
    return index;
}

void HTMLState::Record(TokenId token) {
    if (EndPending() && !IsBlank(token)) {
        impliedEnds_[TokenSerialOf(token)] = pendingEnd_;
        pendingEnd_ = kNoTokenId;
    }
    MarkupKind kind{};
    if (Classified(token, &kind) && kind == MarkupKind::End) {
        HandleEndTag(token);
        return;
    }
    if (Classified(token, &kind) && kind == MarkupKind::Start) EndElementsThatCannotHold(token);
    const int node = Append(token);
    if (IsOpeningNode(token)) current_ = node;
}

// A start tag the current element cannot contain ends it, and so on outwards
// up to the nearest element that can hold the tag ("<P>a<P>b": the second P
// ends the first; an IMG or BR stops being current at the next tag). Without
// an element that can hold it nothing ends. The ends are implied just before
// the start tag, in closing order.
void HTMLState::EndElementsThatCannotHold(TokenId startTag) {
    const std::u16string_view text = TextOf(startTag);
    int holder = current_;
    std::vector<int> ended;  // innermost first
    while (holder != kNone && !tags_->CanContain(TextOf(nodes_[holder].token), text)) {
        ended.push_back(holder);
        holder = nodes_[holder].parent;
    }
    if (holder == kNone || ended.empty()) return;
    TokenId outer = kNoTokenId;
    GetImpliedEnd(startTag, &outer);  // an end that was pending before the tag
    for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
        const TokenId element = nodes_[*it].token;
        MarkupKind kind{};
        if (!Classified(element, &kind) || kind != MarkupKind::Start ||
            tags_->IsEmpty(TextOf(element))) {
            continue;
        }
        if (TokenTypeOf(outer) != 0) impliedEnds_[TokenSerialOf(element)] = outer;
        outer = element;
    }
    if (TokenTypeOf(outer) != 0) impliedEnds_[TokenSerialOf(startTag)] = outer;
    current_ = holder;
}

// An end tag closes the nearest open element it matches, but never reaches
// past an element its own element requires as container ("</LI>" stops at
// UL). Everything left open inside the closed element ends with it: those
// ends are implied, written down before the next token that is not blank.
void HTMLState::HandleEndTag(TokenId endTag) {
    const std::u16string_view endText = TextOf(endTag);
    std::vector<int> inside;  // innermost first
    int match = kNone;
    for (int n = current_; n != kNone; n = nodes_[n].parent) {
        const std::u16string_view text = TextOf(nodes_[n].token);
        if (tags_->IsMatchingEndTag(text, endText)) {
            match = n;
            break;
        }
        if (tags_->IsRequiredContainer(text, endText)) break;
        inside.push_back(n);
    }
    Append(endTag);
    if (match == kNone) return;

    pairs_[TokenSerialOf(nodes_[match].token)] = endTag;

    // Several elements ended at one place are chained in closing order,
    // innermost first: the innermost waits as the pending end, each one links
    // to the next one out. Empty markup has no end to imply.
    TokenId next = kNoTokenId;
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
        const TokenId element = nodes_[*it].token;
        MarkupKind kind{};
        if (!Classified(element, &kind) || kind != MarkupKind::Start ||
            tags_->IsEmpty(TextOf(element))) {
            continue;
        }
        if (TokenTypeOf(next) != 0) impliedEnds_[TokenSerialOf(element)] = next;
        next = element;
    }
    if (TokenTypeOf(next) != 0) pendingEnd_ = next;

    // The end tag closes its element and everything inside it, so the
    // innermost element still open is the one the closed element stood in.
    current_ = nodes_[match].parent;
}

void HTMLState::Reset(const std::vector<std::u16string>& pieces) {
    nodes_.clear();
    nodeBySerial_.clear();
    pairs_.clear();
    impliedEnds_.clear();
    pendingEnd_ = kNoTokenId;
    current_ = kNone;

    std::vector<TokenId> made(pieces.size(), kNoTokenId);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::u16string& piece = pieces[i];
        if (piece.empty()) continue;
        MarkupKind kind{};
        unsigned type = TokenType::Word;
        if (tags_->Classify(piece, nullptr, &kind)) {
            type = kind == MarkupKind::Start ? MarkupTokenType::SGMLStartTag
                   : kind == MarkupKind::End ? MarkupTokenType::SGMLEndTag
                                             : MarkupTokenType::SGMLReference;
        }
        made[i] = allocator_->NewToken(type);
        texts_->Put(made[i], piece);
        Record(made[i]);
    }
    // Pieces the walk did not pair (an end tag past a required container).
    std::set<std::uint32_t> usedEnds;
    for (const auto& [start, end] : pairs_) usedEnds.insert(TokenSerialOf(end));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (TokenTypeOf(made[i]) == 0 || pairs_.count(TokenSerialOf(made[i])) != 0) continue;
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            if (TokenTypeOf(made[j]) == 0 || usedEnds.count(TokenSerialOf(made[j])) != 0) continue;
            if (tags_->IsMatchingEndTag(pieces[i], pieces[j])) {
                pairs_[TokenSerialOf(made[i])] = made[j];
                usedEnds.insert(TokenSerialOf(made[j]));
                break;
            }
        }
    }
    Record(allocator_->NewToken(TokenType::EndOfSentence));
}

std::vector<int> HTMLState::Chain(int node) const {
    std::vector<int> chain;
    for (int n = node; n != kNone; n = nodes_[n].parent) chain.push_back(n);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

bool HTMLState::GetOpenElements(TokenId token, std::vector<TokenId>* out) const {
    const auto found = nodeBySerial_.find(TokenSerialOf(token));
    if (found == nodeBySerial_.end() || nodes_[found->second].token != token) return false;
    out->clear();
    const std::vector<int> chain = Chain(nodes_[found->second].parent);
    for (int n : chain) out->push_back(nodes_[n].token);
    return true;
}

std::vector<TokenId> HTMLState::GetCurrentOpenElements() {
    std::vector<TokenId> open;
    if (current_ == kNone) return open;
    for (int n : Chain(current_)) open.push_back(nodes_[n].token);
    if (!EndPending()) {
        const TokenId word = allocator_->NewToken(TokenType::Word);
        texts_->Put(word, std::u16string_view());
        open.push_back(word);
    }
    return open;
}

std::vector<std::u16string> HTMLState::GetOpenTagTexts() const {
    std::vector<std::u16string> texts;
    if (current_ == kNone) return texts;
    for (int n : Chain(current_)) {
        std::u16string_view text = TextOf(nodes_[n].token);
        while (!text.empty() && IsWhiteSpace(text.front())) text.remove_prefix(1);
        texts.emplace_back(text);
    }
    return texts;
}

std::vector<TokenId> HTMLState::GetTokensSince(TokenId token) const {
    std::vector<TokenId> since;
    const auto found = nodeBySerial_.find(TokenSerialOf(token));
    if (found == nodeBySerial_.end()) return since;
    for (std::size_t i = static_cast<std::size_t>(found->second) + 1; i < nodes_.size(); ++i) {
        if (TokenTypeOf(nodes_[i].token) == TokenType::EndOfSentence) break;
        since.push_back(nodes_[i].token);
    }
    std::reverse(since.begin(), since.end());
    return since;
}

bool HTMLState::GetPartner(TokenId startTag, TokenId* endTag) const {
    const auto found = pairs_.find(TokenSerialOf(startTag));
    if (found == pairs_.end()) return false;
    *endTag = found->second;
    return true;
}

bool HTMLState::GetImpliedEnd(TokenId token, TokenId* element) const {
    const auto found = impliedEnds_.find(TokenSerialOf(token));
    if (found == impliedEnds_.end()) return false;
    *element = found->second;
    return true;
}

bool HTMLState::GetImpliedEnds(TokenId token, std::vector<TokenId>* elements) const {
    TokenId element = kNoTokenId;
    if (!GetImpliedEnd(token, &element)) return false;
    std::set<std::uint32_t> seen;
    do {
        if (!seen.insert(TokenSerialOf(element)).second) break;
        elements->push_back(element);
    } while (GetImpliedEnd(element, &element));
    return true;
}

TokenId HTMLState::Current() const {
    return current_ == kNone ? kNoTokenId : nodes_[current_].token;
}

}  // namespace pennaro
