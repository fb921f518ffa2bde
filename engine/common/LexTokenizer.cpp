#include "engine/common/LexTokenizer.h"

#include <algorithm>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

namespace {

// Upstream types whose text is scanned; every other type is held as it is
// (sequences, phone numbers and internet names are never scanned again).
bool IsScannedType(unsigned type) {
    return (type >= 3 && type <= 25) || type == 30 || (type >= 32 && type <= 34);
}

}  // namespace

int LexTokenizer::LexerInput(char16_t* buffer, int max) {
    const std::size_t room = static_cast<std::size_t>(std::max(max, 0));
    if (!carry_.empty()) {
        const std::size_t count = std::min(room, carry_.size());
        std::copy_n(carry_.begin(), count, buffer);
        carry_.erase(0, count);
        inputPosition_ += count;
        return static_cast<int>(count);
    }
    for (;;) {
        const TokenId id = Pull();
        const unsigned type = TokenTypeOf(id);
        if (type == TokenType::Eof) return 0;
        if (IsScannedType(type)) {
            const char16_t* text = nullptr;
            if (!TextTable()->Find(id, &text)) continue;
            std::u16string_view view(text);
            if (view.empty()) continue;
            if (compounds_ && compounds_->Contains(id)) compoundStarts_.emplace_back(inputPosition_, id);
            const std::size_t count = std::min(room, view.size());
            std::copy_n(view.begin(), count, buffer);
            if (count < view.size()) carry_.assign(view.substr(count));
            // A break character inside a text is only a blank.
            std::replace(buffer, buffer + count, char16_t{0x0001}, u' ');
            std::replace(carry_.begin(), carry_.end(), char16_t{0x0001}, u' ');
            inputPosition_ += count;
            return static_cast<int>(count);
        }
        if (type == TokenType::TokenBreak) {
            buffer[0] = 0x0001;
            return 1;
        }
        held_.emplace_back(inputPosition_, id);
        // A sentence end placed before this stage also ends the token being
        // scanned: the texts of two sentences never run together into one.
        if (type == TokenType::EndOfSentence) {
            buffer[0] = 0x0001;
            return 1;
        }
    }
}

LexTokenizer::Scanned LexTokenizer::ScanToken() {
    const auto match = Scan();
    if (!match) return {Allocator()->NewToken(TokenType::Eof), {}, false};
    return {Allocator()->NewToken(match->type), std::u16string(YYText(), YYLeng()), true};
}

bool LexTokenizer::ReleaseHeld(bool all) {
    bool moved = false;
    while (!held_.empty() && (all || held_.front().first <= outputPosition_)) {
        output_.push_back(held_.front().second);
        held_.pop_front();
        moved = true;
    }
    return moved;
}

TokenId& LexTokenizer::Produce(TokenId& out) {
    while (output_.empty()) {
        if (ReleaseHeld(false)) break;
        Scanned token = ScanToken();
        if (token.hasText && TokenTypeOf(token.id) == TokenType::TokenBreak) continue;
        // At the end every held token goes out before the end itself.
        ReleaseHeld(!token.hasText);
        if (token.hasText) {
            TextTable()->Put(token.id, token.text);
            outputPosition_ += token.text.size();
            SplitAroundCompounds(token.id, token.text);
        }
        output_.push_back(token.id);
    }
    out = output_.front();
    output_.pop_front();
    return out;
}

TokenId LexTokenizer::NewWord(std::u16string_view text) {
    const TokenId id = Allocator()->NewToken(TokenType::Word);
    TextTable()->Put(id, text);
    return id;
}

void LexTokenizer::SplitAroundCompounds(TokenId id, const std::u16string& text) {
    if (!compounds_ || compoundStarts_.empty()) return;
    const std::size_t end = outputPosition_;
    const std::size_t start = end - text.size();
    std::size_t current = start;
    std::vector<TokenId> components;
    bool any = false;
    while (!compoundStarts_.empty() && compoundStarts_.front().first < end) {
        const auto [position, compound] = compoundStarts_.front();
        compoundStarts_.pop_front();
        if (position > current) {
            components.push_back(NewWord(std::u16string_view(text).substr(
                current - start, position - current)));
        }
        std::vector<TokenId> pieces;
        compounds_->GetComponents(compound, pieces);
        components.insert(components.end(), pieces.begin(), pieces.end());
        current = std::max(current, position + TextTable()->TextOf(compound).size());
        any = true;
    }
    if (!any) return;
    if (current < end) components.push_back(NewWord(std::u16string_view(text).substr(current - start)));
    compounds_->Add(id, components);
}

}  // namespace pennaro
