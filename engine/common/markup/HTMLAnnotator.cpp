#include "engine/common/markup/HTMLAnnotator.h"

#include <algorithm>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {

HTMLAnnotator::HTMLAnnotator(Producer* source, const SGMLMarkupTags* tags,
                             TokenIdAllocator* allocator, TokenTextTable* texts,
                             const WordAlignmentStore* records, HTMLState* state)
    : tags_(tags), records_(records), state_(state) {
    SetProducer(source);
    SetTokenIdAllocator(allocator);
    SetTokenTextTable(texts);
}

TokenId& HTMLAnnotator::Produce(TokenId& out) {
    while (output_.empty()) ProcessSentence();
    out = output_.front();
    output_.pop_front();
    return out;
}

void HTMLAnnotator::SetOpenMarkup(const std::vector<TokenId>& open) {
    open_ = open;
    if (!open_.empty() && !IsMarkup(open_.back())) open_.pop_back();
}

bool HTMLAnnotator::IsSentenceEnd(TokenId token) {
    switch (TokenTypeOf(token)) {
        case TokenType::Eof:
        case TokenType::EndOfSentence:
        case TokenType::UserCancel:
        case TokenType::SkippedSent:
            return true;
        default:
            return false;
    }
}

bool HTMLAnnotator::IsMarkup(TokenId token, MarkupKind* kind) const {
    if (tags_ == nullptr || !tags_->IsMarkupToken(token)) return false;
    const std::u16string_view text = TextTable()->TextOf(token);
    MarkupKind found{};
    if (text.empty() || !tags_->Classify(text, nullptr, &found)) return false;
    if (kind != nullptr) *kind = found;
    return true;
}

bool HTMLAnnotator::IsEmptyMarkup(TokenId token) const {
    if (tags_ == nullptr || !tags_->IsMarkupToken(token)) return false;
    const std::u16string_view text = TextTable()->TextOf(token);
    return !text.empty() && tags_->IsEmpty(text);
}

TokenId HTMLAnnotator::SourceOf(TokenId translated) const {
    if (sentenceRecords_ == nullptr) return kNoTokenId;
    for (const WordAlignment& record : *sentenceRecords_) {
        for (TokenId made : record.translatedTokens) {
            if (TokenSerialOf(made) == TokenSerialOf(translated)) {
                return record.sourceTokens.empty() ? kNoTokenId : record.sourceTokens.front();
            }
        }
    }
    // A source token handed on as it was (the text of a sentence left
    // untranslated, the blanks before a sentence) stands where it stood: a
    // line end before "</PRE>" stays inside the PRE.
    std::vector<TokenId> open;
    return state_->GetOpenElements(translated, &open) ? translated : kNoTokenId;
}

// Every source token of the record that names the translated token (a
// word of two source words, every day or what time, names both), else the
// token's own place as SourceOf finds it.
std::vector<TokenId> HTMLAnnotator::SourcesOf(TokenId translated) const {
    if (sentenceRecords_ != nullptr) {
        for (const WordAlignment& record : *sentenceRecords_) {
            for (TokenId made : record.translatedTokens) {
                if (TokenSerialOf(made) == TokenSerialOf(translated) && !record.sourceTokens.empty())
                    return record.sourceTokens;
            }
        }
    }
    const TokenId place = SourceOf(translated);
    if (TokenTypeOf(place) == 0) return {};
    return {place};
}

void HTMLAnnotator::ProcessSentence() {
    TokenId end = kNoTokenId;
    do {
        end = Pull();
        input_.push_back(end);
    } while (!IsSentenceEnd(end));
    PlaceSentence(end);
    FinishSentence(end);
    output_.insert(output_.end(), buffer_.begin(), buffer_.end());
    buffer_.clear();
    RestoreOpenMarkup();
}

void HTMLAnnotator::PlaceSentence(TokenId end) {
    sentenceRecords_ = records_ == nullptr ? nullptr : records_->RecordsOf(TokenSerialOf(end));
    if (sentenceRecords_ == nullptr) {
        const unsigned type = TokenTypeOf(end);
        if (type == TokenType::Eof) {
            // The text after the last sentence end (blanks the translator
            // handed on) stands where it stood; elements the text closed
            // there are closed before the end of the text, so the page does
            // not end with them open.
            static const std::vector<WordAlignment> kNoRecords;
            sentenceRecords_ = &kNoRecords;
            for (TokenId token : input_) {
                if (token == end || IsMarkup(token) || TokenTypeOf(SourceOf(token)) == 0) continue;
                MoveTo(token);
                PutOut(token);
            }
            MoveTo(end, /*openToo=*/false);
        }
        // Nothing else to place the sentence by: only an end of the text, a
        // cancellation or a skipped sentence is handed on.
        input_.clear();
        if (type == TokenType::Eof || type == TokenType::UserCancel ||
            type == TokenType::SkippedSent) {
            PutOut(end);
        }
        return;
    }

    // Tokens before the first placed one (text the translator made without
    // a source) follow the first move.
    std::vector<TokenId> leading;
    while (!input_.empty()) {
        const TokenId front = input_.front();
        const unsigned type = TokenTypeOf(front);
        if (front == end || type == TokenType::EndOfSentence || type == TokenType::Eof ||
            type == TokenType::SkippedSent || IsMarkup(front) ||
            TokenTypeOf(SourceOf(front)) != 0) {
            break;
        }
        leading.push_back(front);
        input_.pop_front();
    }
    bool first = true;
    while (!input_.empty()) {
        const TokenId token = input_.front();
        input_.pop_front();
        if (IsMarkup(token)) continue;
        MoveTo(token);
        if (first) {
            for (TokenId kept : leading) PutOut(kept);
            first = false;
        }
        PutOut(token);
        if (token == end) break;
    }
    input_.clear();
}

std::vector<TokenId> HTMLAnnotator::Normalised(const std::vector<TokenId>& elements) const {
    std::vector<TokenId> result;
    for (TokenId element : elements) {
        MarkupKind kind{};
        if (IsMarkup(element, &kind) && kind == MarkupKind::End) {
            const auto closed = std::find_if(result.begin(), result.end(), [&](TokenId start) {
                TokenId partner = kNoTokenId;
                return state_->GetPartner(start, &partner) && partner == element;
            });
            if (closed != result.end()) result.erase(closed);
            continue;
        }
        result.push_back(element);
    }
    std::sort(result.begin(), result.end(),
              [](TokenId a, TokenId b) { return TokenSerialOf(a) < TokenSerialOf(b); });
    return result;
}

void HTMLAnnotator::MoveTo(TokenId token, bool openToo) {
    const unsigned type = TokenTypeOf(token);
    const std::vector<TokenId> places = type == TokenType::EndOfSentence || type == TokenType::Eof
                                            ? std::vector<TokenId>{token}
                                            : SourcesOf(token);
    // A token of several source words stands in every element one of them
    // stood in: markup between the words (every <A>day</A>) is kept.
    std::vector<TokenId> wanted;
    bool known = false;
    for (TokenId place : places) {
        std::vector<TokenId> open;
        if (TokenTypeOf(place) == 0 || !state_->GetOpenElements(place, &open)) continue;
        for (TokenId element : Normalised(open)) wanted.push_back(element);
        known = true;
    }
    if (!known) return;

    const std::vector<TokenId> now = Normalised(open_);
    const auto bySerial = [](TokenId a, TokenId b) { return TokenSerialOf(a) < TokenSerialOf(b); };
    std::sort(wanted.begin(), wanted.end(), bySerial);
    wanted.erase(std::unique(wanted.begin(), wanted.end(),
                             [](TokenId a, TokenId b) { return TokenSerialOf(a) == TokenSerialOf(b); }),
                 wanted.end());

    std::vector<TokenId> toClose;
    std::set_difference(now.begin(), now.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(toClose), bySerial);
    for (auto it = toClose.rbegin(); it != toClose.rend(); ++it) {
        TokenId endTag = kNoTokenId;
        if (state_->GetPartner(*it, &endTag)) {
            PutEmptyMarkupOpenAt(endTag);
            PutOut(endTag);
            continue;
        }
        const std::u16string text = tags_->EndTagForToken(*it);
        if (text.empty()) continue;
        endTag = Allocator()->NewToken(MarkupTokenType::SGMLEndTag);
        TextTable()->Put(endTag, text);
        PutOut(endTag);
    }

    if (!openToo) {
        for (TokenId element : wanted) {
            if (IsEmptyMarkup(element)) PutOut(element);
        }
        std::vector<TokenId> kept;
        std::set_intersection(now.begin(), now.end(), wanted.begin(), wanted.end(),
                              std::back_inserter(kept), bySerial);
        open_ = kept;
        return;
    }
    std::vector<TokenId> toOpen;
    std::set_difference(wanted.begin(), wanted.end(), now.begin(), now.end(),
                        std::back_inserter(toOpen), bySerial);
    for (TokenId element : toOpen) PutOut(element);

    open_ = wanted;
}

// Empty markup that stood last inside an element (no word followed it before
// the end tag) is open at no word; it comes out before that end tag.
void HTMLAnnotator::PutEmptyMarkupOpenAt(TokenId endTag) {
    std::vector<TokenId> open;
    if (!state_->GetOpenElements(endTag, &open)) return;
    for (TokenId element : open) {
        if (IsEmptyMarkup(element)) PutOut(element);
    }
}

// Elements that ended implicitly need no token of their own here: moving to
// the next place already closed every element not open there, so appending
// them would only put their start tags out a second time.
void HTMLAnnotator::PutOut(TokenId token) {
    if (TokenTypeOf(token) == 0 || IsEmptyMarkup(token)) {
        if (!emitted_.insert(TokenSerialOf(token)).second) return;
    }
    buffer_.push_back(token);
}

// Markup the state recorded after the sentence end (read ahead by the
// stages between the recorder and here) that has not been put out goes
// before the end token when only markup or blanks stand between the end and
// it, otherwise after the sentence. The output's open elements follow it.
void HTMLAnnotator::FinishSentence(TokenId end) {
    std::vector<TokenId> since = state_->GetTokensSince(end);
    std::reverse(since.begin(), since.end());  // in recorded order
    std::set<std::uint32_t> inBuffer;
    for (TokenId token : buffer_) {
        if (IsMarkup(token)) inBuffer.insert(TokenSerialOf(token));
    }
    const auto endAt = std::find(buffer_.begin(), buffer_.end(), end);
    std::size_t frontAt =
        static_cast<std::size_t>(std::distance(buffer_.begin(), endAt));
    bool onlyMarkupSoFar = true;
    for (TokenId token : since) {
        if (!IsMarkup(token)) {
            const unsigned type = TokenTypeOf(token);
            bool blank = type == TokenType::Newline || type == TokenType::Space ||
                         type == TokenType::Tab;
            if (type == TokenType::Word) {
                const std::u16string_view text = TextTable()->TextOf(token);
                blank = std::all_of(text.begin(), text.end(), [](char16_t c) {
                    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
                });
            }
            if (!blank) onlyMarkupSoFar = false;
            continue;
        }
        if (inBuffer.count(TokenSerialOf(token)) != 0) continue;
        if (IsEmptyMarkup(token) && !emitted_.insert(TokenSerialOf(token)).second) continue;
        if (onlyMarkupSoFar && frontAt <= buffer_.size()) {
            buffer_.insert(buffer_.begin() + static_cast<std::ptrdiff_t>(frontAt), token);
            ++frontAt;
        } else {
            buffer_.push_back(token);
        }
        open_.push_back(token);
        open_ = Normalised(open_);
    }
}

}  // namespace pennaro
