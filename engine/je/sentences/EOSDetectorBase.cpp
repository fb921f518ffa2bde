#include "engine/je/sentences/EOSDetectorBase.h"

#include <algorithm>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {
namespace {

// The length of the text without its trailing run of white space.
std::size_t TrimmedLength(const char16_t* text, std::size_t length) {
    while (length > 0 && IsWideSpace(text[length - 1])) --length;
    return length;
}

}  // namespace

EOSDetectorBase::EOSDetectorBase(Producer* upstream, TokenIdAllocator* idAllocator, TokenTextTable* textTable)
    : upstream_(upstream), idAllocator_(idAllocator), textTable_(textTable) {}

int EOSDetectorBase::ReadInput(char16_t* buffer, int maximum) {
    if (maximum <= 0) return 0;
    const auto most = static_cast<std::size_t>(maximum);
    if (pendingText_.empty()) {
        for (;;) {
            TokenId token = kNoTokenId;
            upstream_->Produce(token);
            const unsigned type = TokenTypeOf(token);
            if (type == TokenType::Eof) return 0;
            if (type == TokenType::Word) {
                const char16_t* text = nullptr;
                if (!textTable_->Find(token, &text) || text == nullptr) continue;
                pendingText_ = text;
                if (pendingText_.empty()) continue;
                if (pendingText_.size() == 1) singles_.emplace_back(charactersIn_, token);
                break;
            }
            markers_.emplace_back(charactersIn_, token);
        }
    }
    const std::size_t n = std::min(most, pendingText_.size());
    std::copy_n(pendingText_.begin(), n, buffer);
    pendingText_.erase(0, n);
    charactersIn_ += static_cast<std::uint32_t>(n);
    return static_cast<int>(n);
}

void EOSDetectorBase::MakeTokens(bool endsSentence) {
    const char16_t* text = MatchedText();
    const std::size_t length = MatchedLength();
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint32_t at = charactersOut_ + static_cast<std::uint32_t>(i);
        while (!singles_.empty() && singles_.front().first < at) singles_.pop_front();
        if (!singles_.empty() && singles_.front().first == at) {
            queue_.push_back(singles_.front().second);
            singles_.pop_front();
            continue;
        }
        const TokenId token = idAllocator_->NewToken(TokenType::Word);
        textTable_->Put(token, std::u16string_view(text + i, 1));
        queue_.push_back(token);
    }
    if (endsSentence) {
        const TokenId end = idAllocator_->NewToken(TokenType::EndOfSentence);
        markers_.emplace_back(charactersOut_ + static_cast<std::uint32_t>(TrimmedLength(text, length)), end);
    }
}

bool EOSDetectorBase::NextToken(TokenId& token, bool& endsSentence) {
    endsSentence = false;
    for (;;) {
        while (!markers_.empty() && (markers_.front().first <= charactersOut_ || (atEnd_ && queue_.empty()))) {
            const TokenId marker = markers_.front().second;
            markers_.pop_front();
            if (TokenTypeOf(marker) != TokenType::EndOfSentence) {
                token = marker;
                return true;
            }
            if (hasContent_) {
                token = marker;
                endsSentence = true;
                return true;
            }
        }
        if (!queue_.empty()) {
            token = queue_.front();
            queue_.pop_front();
            std::size_t length = 0;
            textTable_->GetText(token, &length);
            charactersOut_ += static_cast<std::uint32_t>(length);
            return true;
        }
        if (!atEnd_) {
            bool ends = false;
            if (Scan(ends) != 0) {
                MakeTokens(ends);
                continue;
            }
            atEnd_ = true;
            continue;
        }
        if (hasContent_) {
            token = idAllocator_->NewToken(TokenType::EndOfSentence);
            endsSentence = true;
            return true;
        }
        token = idAllocator_->NewToken(TokenType::Eof);
        return false;
    }
}

bool EOSDetectorBase::HasText(TokenId token) const {
    for (char16_t c : textTable_->TextOf(token)) {
        if (!IsWideSpace(c)) return true;
    }
    return false;
}

std::vector<TokenId> EOSDetectorBase::NextSentence() {
    hasContent_ = false;
    std::vector<TokenId> sentence;
    for (;;) {
        TokenId token = kNoTokenId;
        bool ends = false;
        const bool more = NextToken(token, ends);
        sentence.push_back(token);
        if (!more) break;
        if (hasContent_ && ends) break;
        if (!hasContent_ && HasText(token)) hasContent_ = true;
    }
    return sentence;
}

JSentenceEnder::JSentenceEnder(Producer* upstream, TokenIdAllocator* allocator, TokenTextTable* texts) {
    SetProducer(upstream);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

std::unique_ptr<EOSDetectorBase> JSentenceEnder::MakeDetector() {
    return std::make_unique<EOSDetector>(GetProducer(), Allocator(), TextTable());
}

std::unique_ptr<EOSDetectorBase> JSentenceEnderNoEndAtNewlines::MakeDetector() {
    return std::make_unique<EOSDetectorNoEndAtNewlines>(GetProducer(), Allocator(), TextTable());
}

TokenId& JSentenceEnder::Produce(TokenId& out) {
    while (output_.empty()) {
        if (!detector_) detector_ = MakeDetector();
        for (TokenId token : detector_->NextSentence()) output_.push_back(token);
    }
    out = output_.front();
    output_.pop_front();
    return out;
}

}  // namespace pennaro::je
