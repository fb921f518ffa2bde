#include "engine/common/markup/SGMLTokenizer.h"

#include <algorithm>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupSchemeErrors.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/MarkupTokenTypes.h"

namespace pennaro {

SGMLTokenizer::SGMLTokenizer(Producer* source, SGMLMarkupTags* tags, TokenIdAllocator* allocator,
                             TokenTextTable* texts)
    : SGMLFlexLexer(tags), tags_(tags) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

void SGMLTokenizer::SetTokenTextTable(TokenTextTable* texts) {
    Filter::SetTokenTextTable(texts);
    if (tags_ != nullptr) tags_->SetTokenTexts(texts);
}

int SGMLTokenizer::LexerInput(char16_t* buffer, int max) {
    while (leftoverAt_ >= leftover_.size()) {
        const TokenId id = Pull();
        const unsigned type = TokenTypeOf(id);
        if (type == TokenType::Eof) return 0;
        if (type == TokenType::Word) {
            // A Word without a text holds nothing to scan.
            leftover_.assign(TextTable()->TextOf(id));
            leftoverAt_ = 0;
            continue;
        }
        pending_.emplace_back(inputPosition_, id);
    }
    const std::size_t count =
        std::min(static_cast<std::size_t>(std::max(max, 0)), leftover_.size() - leftoverAt_);
    std::copy_n(leftover_.begin() + static_cast<std::ptrdiff_t>(leftoverAt_), count, buffer);
    leftoverAt_ += count;
    inputPosition_ += count;
    return static_cast<int>(count);
}

void SGMLTokenizer::ReadToken() {
    using M = MarkupTokenType;
    unsigned type = Scan();
    if (type == 0) {
        read_.push_back({Allocator()->NewToken(TokenType::Eof), {}});
        return;
    }
    Token token{0, std::u16string(YYText(), YYLeng())};
    if (type == M::SGMLCommentStart) {
        // The whole comment, up to its end or the end of the text.
        token.id = Allocator()->NewToken(M::SGMLStartTag);
        do {
            type = Scan();
            token.text.append(YYText(), type == 0 ? 0 : YYLeng());
        } while (type != 0 && type != M::SGMLCommentEnd);
        read_.push_back(std::move(token));
        return;
    }
    token.id = Allocator()->NewToken(type);
    if (type != M::SGMLStartTag || tags_ == nullptr || tags_->IsEmpty(token.text) ||
        !tags_->IsAtomic(token.text)) {
        read_.push_back(std::move(token));
        return;
    }
    // An atomic element: the start tag takes all the content; then its end
    // tag, or the end of the text.
    token.text.reserve(8000);
    for (;;) {
        type = Scan();
        if (type == 0) {
            read_.push_back(std::move(token));
            read_.push_back({Allocator()->NewToken(TokenType::Eof), {}});
            return;
        }
        const std::u16string_view match(YYText(), YYLeng());
        if (type == M::SGMLEndTag && tags_->IsMatchingEndTag(token.text, match)) {
            Token end{Allocator()->NewToken(M::SGMLEndTag), std::u16string(match)};
            read_.push_back(std::move(token));
            read_.push_back(std::move(end));
            return;
        }
        token.text.append(match);
    }
}

SGMLTokenizer::Token SGMLTokenizer::NextRead() {
    if (read_.empty()) ReadToken();
    Token token = std::move(read_.front());
    read_.pop_front();
    return token;
}

std::vector<SGMLTokenizer::Token> SGMLTokenizer::ReadGlued() {
    std::vector<Token> tokens;
    tokens.push_back(NextRead());
    const Token& first = tokens.front();
    if (TokenTypeOf(first.id) != TokenType::Word || first.text.empty() || first.text[0] != u'<') {
        return tokens;
    }
    // A "<" that started no tag: when Words (and references) up to a ">"
    // follow, they were a tag cut by a line feed inside a quoted value.
    std::u16string gathered = first.text;
    unsigned kind = MarkupTokenType::SGMLStartTag;
    tokens.push_back(NextRead());
    if (TokenTypeOf(tokens.back().id) != TokenType::Word) return tokens;
    if (tokens.back().text == u"/") kind = MarkupTokenType::SGMLEndTag;
    gathered += tokens.back().text;
    for (;;) {
        Token token = NextRead();
        const unsigned type = TokenTypeOf(token.id);
        if (type != TokenType::Word && type != MarkupTokenType::SGMLReference) {
            tokens.push_back(std::move(token));
            return tokens;
        }
        gathered += token.text;
        if (token.text == u">") {
            tokens.clear();
            tokens.push_back({WithTokenType(token.id, static_cast<std::uint8_t>(kind)), std::move(gathered)});
            return tokens;
        }
        tokens.push_back(std::move(token));
    }
}

bool SGMLTokenizer::ReleasePending(bool all) {
    bool moved = false;
    while (!pending_.empty() && (all || pending_.front().first <= outputPosition_)) {
        output_.push_back(pending_.front().second);
        pending_.pop_front();
        moved = true;
    }
    return moved;
}

TokenId& SGMLTokenizer::Produce(TokenId& out) {
    while (output_.empty()) {
        if (ReleasePending(false)) break;
        for (Token& token : ReadGlued()) {
            const unsigned type = TokenTypeOf(token.id);
            // At the end every control token goes out before the end itself.
            ReleasePending(type == TokenType::Eof);
            if (!token.text.empty()) {
                TextTable()->Put(token.id, token.text);
                outputPosition_ += token.text.size();
            }
            output_.push_back(token.id);
            if (IsMarkupTokenType(type) && tags_ != nullptr && tags_->IsBreaking(token.text)) {
                output_.push_back(Allocator()->NewToken(TokenType::TokenBreak));
            }
        }
        if (CutTags() > 0) WarnOfCutTags();
    }
    out = output_.front();
    output_.pop_front();
    return out;
}

void SGMLTokenizer::WarnOfCutTags() {
    if (warned_ || messages_ == nullptr) return;
    warned_ = true;
    const std::string where = std::to_string(inputPosition_);
    messages_->Report(2, MarkupSchemeMessage::kMarkupTooLong,
                      u"markup longer than 65535 characters before character " +
                          std::u16string(where.begin(), where.end()) + u" passed on as text");
}

}  // namespace pennaro
