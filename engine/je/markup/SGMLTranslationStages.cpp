#include "engine/je/markup/SGMLTranslationStages.h"

#include <algorithm>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/ProducerFromITranslationSource.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/TokenCorrespondenceStore.h"
#include "engine/je/markup/SGMLTranslationChain.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {
namespace {

bool EndsSentence(TokenId token) {
    const unsigned type = TokenTypeOf(token);
    return type == TokenType::Eof || type == TokenType::EndOfSentence;
}

}  // namespace

SGMLSentenceEnder::SGMLSentenceEnder(Producer* input, TokenIdAllocator* tokenIds, TokenTextTable* tokenTexts,
                                     IDispatch* preferences, IDispatch* errorInterface)
    : preferences_(preferences), errorInterface_(errorInterface) {
    SetProducer(input);
    SetTokenIdAllocator(tokenIds);
    SetTokenTextTable(tokenTexts);
}

TokenId& SGMLSentenceEnder::Produce(TokenId& out) {
    if (!splitting_) return out = Pull();
    while (pending_.empty()) FillPending();
    out = pending_.front();
    pending_.pop_front();
    return out;
}

SGMLTranslationFilter::SGMLTranslationFilter(Producer* input, TokenIdAllocator* tokenIds,
                                             TokenTextTable* tokenTexts, TokenCorrespondenceStore* correspondences,
                                             const SGMLMarkupTags* markupTags, IDispatch* preferences,
                                             IDispatch* errorInterface)
    : correspondences_(correspondences),
      markupTags_(markupTags),
      preferences_(preferences),
      errorInterface_(errorInterface) {
    SetProducer(input);
    SetTokenIdAllocator(tokenIds);
    SetTokenTextTable(tokenTexts);
}

void SGMLTranslationFilter::CollectSentence(std::vector<TokenId>& tokens, std::u16string& text,
                                            TokenId& endToken) {
    text.clear();
    endToken = kNoTokenId;
    while (endToken == kNoTokenId) {
        const TokenId token = Pull();
        if (EndsSentence(token)) {
            endToken = token;
            break;
        }
        if (markupTags_ != nullptr && markupTags_->IsMarkupToken(token)) {
            const std::u16string_view tagText = TextTable()->TextOf(token);
            MarkupKind kind{};
            if (!tagText.empty() && markupTags_->Classify(tagText, nullptr, &kind)) continue;
        }
        const char16_t* found = nullptr;
        if (TextTable()->Find(token, &found) && found != nullptr) {
            text += found;
            tokens.push_back(token);
        }
    }
}

TokenId SGMLTranslationFilter::MakeWordToken(const std::u16string& translation, std::uint32_t start,
                                             std::uint32_t length) {
    const TokenId token = Allocator()->NewToken(TokenType::Word);
    TextTable()->Put(token, std::u16string_view(translation).substr(start, length));
    return token;
}

std::vector<TokenId> SGMLTranslationFilter::CollectSourceTokens(const std::vector<TokenId>& tokens,
                                                                std::uint32_t start, std::uint32_t length) const {
    std::vector<TokenId> collected;
    const std::uint64_t end = static_cast<std::uint64_t>(start) + length;
    std::uint64_t offset = 0;
    for (TokenId token : tokens) {
        if (offset >= end) break;
        if (offset >= start) collected.push_back(token);
        std::size_t textLength = 0;
        if (TextTable()->GetText(token, &textLength)) offset += textLength;
    }
    return collected;
}

void SGMLTranslationFilter::EmitTranslation(TokenId endToken, const std::vector<TokenId>& tokens,
                                            const std::u16string& /*text*/, const std::u16string& translation,
                                            const Alignment& alignment) {
    struct Placed {
        std::uint32_t start;
        std::uint32_t length;
        TokenId token;
        std::size_t pair;  // index in `pairs`, or kNoPair
    };
    constexpr std::size_t kNoPair = static_cast<std::size_t>(-1);
    std::vector<Placed> placed;
    placed.reserve(50);
    std::vector<WordAlignment> pairs;
    const auto size = static_cast<std::uint32_t>(translation.size());
    for (const SharedWordEntry& record : alignment) {
        WordAlignment pair;
        const std::size_t placedBefore = placed.size();
        for (const TextSpan& span : record.targetSpans) {
            // A span outside the translation stands for nothing in it.
            if (span.start >= size) continue;
            const std::uint32_t length = std::min(span.length, size - span.start);
            const TokenId token = MakeWordToken(translation, span.start, length);
            placed.push_back({span.start, length, token, kNoPair});
            pair.translatedTokens.push_back(token);
        }
        for (const TextSpan& span : record.sourceSpans) {
            const std::vector<TokenId> sources = CollectSourceTokens(tokens, span.start, span.length);
            pair.sourceTokens.insert(pair.sourceTokens.end(), sources.begin(), sources.end());
        }
        if (!pair.sourceTokens.empty()) {
            for (std::size_t i = placedBefore; i < placed.size(); ++i) placed[i].pair = pairs.size();
            pairs.push_back(std::move(pair));
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.start < b.start; });
    // Words of the translation that no record names (an article, the blank
    // after a sentence) stand with the aligned word after them, or with the
    // last one at the end, so the annotator puts them inside the same
    // markup.
    std::size_t lastPair = kNoPair;
    const auto gapWord = [&](std::uint32_t start, std::uint32_t length, std::size_t pair) {
        const TokenId token = MakeWordToken(translation, start, length);
        if (pair != kNoPair) pairs[pair].translatedTokens.push_back(token);
        pending_.push_back(token);
    };
    std::uint32_t cursor = 0;
    for (const Placed& entry : placed) {
        if (entry.start < cursor) continue;  // overlaps text already handed on
        if (entry.start > cursor) gapWord(cursor, entry.start - cursor, entry.pair);
        pending_.push_back(entry.token);
        if (entry.pair != kNoPair) lastPair = entry.pair;
        cursor = std::max(cursor, entry.start + entry.length);
    }
    if (cursor < size) gapWord(cursor, size - cursor, lastPair);
    pending_.push_back(endToken);
    const std::vector<WordAlignment>* earlier =
        keepEarlierCorrespondences_ ? correspondences_->RecordsOf(TokenSerialOf(endToken)) : nullptr;
    if (earlier != nullptr) pairs.insert(pairs.begin(), earlier->begin(), earlier->end());
    correspondences_->Put(TokenSerialOf(endToken), std::move(pairs));
}

bool SGMLTranslationFilter::IsBlankToken(TokenId token) const {
    for (char16_t c : TextTable()->TextOf(token)) {
        if (!IsWideSpace(c)) return false;
    }
    return true;
}

TokenId& SGMLTranslationFilter::Produce(TokenId& out) {
    if (pending_.empty()) {
        std::vector<TokenId> tokens;
        std::u16string text;
        TokenId endToken = kNoTokenId;
        CollectSentence(tokens, text, endToken);
        // Blanks and line ends around the sentence stay where they stood in
        // the page: only the text between them is translated.
        std::size_t first = 0;
        std::size_t last = tokens.size();
        while (first < last && IsBlankToken(tokens[first])) ++first;
        while (last > first && IsBlankToken(tokens[last - 1])) --last;
        const std::vector<TokenId> leading(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(first));
        const std::vector<TokenId> trailing(tokens.begin() + static_cast<std::ptrdiff_t>(last), tokens.end());
        tokens = std::vector<TokenId>(tokens.begin() + static_cast<std::ptrdiff_t>(first),
                                      tokens.begin() + static_cast<std::ptrdiff_t>(last));
        text.clear();
        for (TokenId token : tokens) text += TextTable()->TextOf(token);
        pending_.insert(pending_.end(), leading.begin(), leading.end());
        if (!text.empty()) {
            BeforeTranslate(tokens, text, endToken);
            std::u16string translation;
            Alignment alignment;
            Translate(tokens, text, endToken, translation, alignment);
            // The blank that parts translated sentences is the page's own
            // where the page has one after the sentence.
            if (!trailing.empty() && !translation.empty() && IsWideSpace(translation.back()) &&
                !IsWideSpace(text.back()))
                translation.pop_back();
            EmitTranslation(endToken, tokens, text, translation, alignment);
            pending_.pop_back();  // the end token, after the trailing blanks
        } else {
            correspondences_->Put(TokenSerialOf(endToken), {});
        }
        pending_.insert(pending_.end(), trailing.begin(), trailing.end());
        pending_.push_back(endToken);
    }
    out = pending_.front();
    pending_.pop_front();
    return out;
}

SGMLAltTranslationFilter::SGMLAltTranslationFilter(Producer* input, TokenIdAllocator* tokenIds,
                                                   TokenTextTable* tokenTexts,
                                                   TokenCorrespondenceStore* correspondences,
                                                   const SGMLMarkupTags* markupTags, IDispatch* preferences,
                                                   IDispatch* errorInterface, std::int32_t selStart,
                                                   std::int32_t selEnd, std::int32_t maxAlternates)
    : SGMLTranslationFilter(input, tokenIds, tokenTexts, correspondences, markupTags, preferences, errorInterface),
      selStart_(selStart),
      selEnd_(selEnd),
      maxAlternates_(maxAlternates) {
    KeepEarlierCorrespondences();
}

void SGMLAltTranslationFilter::CollectSentence(std::vector<TokenId>& tokens, std::u16string& text,
                                               TokenId& endToken) {
    if (!haveSentence_) {
        SGMLTranslationFilter::CollectSentence(tokens, text, endToken);
        // A sentence the end of the text ended is handed on under an
        // EndOfSentence of its own, so that each alternative is a sentence
        // and the end of the text comes after the last.
        if (!text.empty() && TokenTypeOf(endToken) == TokenType::Eof)
            endToken = Allocator()->NewToken(TokenType::EndOfSentence);
        savedTokens_ = tokens;
        savedText_ = text;
        savedEndToken_ = endToken;
        haveSentence_ = true;
        return;
    }
    const auto count = static_cast<std::uint32_t>(alternatives_.size());
    if (computed_ && current_ + 1 < count) {
        tokens = savedTokens_;
        text = savedText_;
        endToken = savedEndToken_;
        return;
    }
    text.clear();
    endToken = Allocator()->NewToken(TokenType::Eof);
    tokens.assign(1, endToken);
}

void SGMLAltTranslationFilter::BeforeTranslate(const std::vector<TokenId>& tokens, const std::u16string& text,
                                               TokenId endToken) {
    if (!computed_) {
        ComputeAlternates(tokens, text, endToken, alternatives_);
        computed_ = true;
        current_ = 0;
    } else {
        ++current_;
    }
}

void SGMLAltTranslationFilter::Translate(const std::vector<TokenId>&, const std::u16string&, TokenId,
                                         std::u16string& translation, Alignment& alignment) {
    translation.clear();
    alignment.clear();
    if (current_ >= alternatives_.size()) return;
    translation = alternatives_[current_].first;
    alignment = alternatives_[current_].second;
}

SGMLTerminalConsumer::SGMLTerminalConsumer(IUnknown* sink, IUnknown* progress, TokenTextTable* tokenTexts,
                                           SentenceTokensDatabase* sentenceTokens,
                                           TokenCorrespondenceStore* correspondences,
                                           CompoundTokenDatabase* compoundTokens)
    : TerminalConsumerFromITranslationSink(sink, nullptr, tokenTexts, progress) {
    SetSentenceTokens(sentenceTokens);
    SetWordCorrespondence(correspondences);
    SetCompoundDatabase(compoundTokens);
}

void SGMLTerminalConsumer::SetSourceProducer(Producer* producer) {
    sourceProducer_ = dynamic_cast<const ProducerFromITranslationSource*>(producer);
}

TokenId SGMLTerminalConsumer::NextInputToken() {
    if (chain_ != nullptr) chain_->BeforeNextToken();
    return TerminalConsumerFromITranslationSink::NextInputToken();
}

std::uint32_t SGMLTerminalConsumer::SourcePosition() const {
    return sourceProducer_ == nullptr ? 0 : static_cast<std::uint32_t>(sourceProducer_->CharactersProduced());
}

}  // namespace pennaro::je
