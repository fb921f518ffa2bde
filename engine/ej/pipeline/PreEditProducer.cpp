#include "engine/ej/pipeline/PreEditProducer.h"

#include <algorithm>

#include "engine/common/POSMarkers.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/StringProducer.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenSourceText.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTokenTypes.h"
#include "engine/ej/pipeline/TokenDetector.h"

namespace pennaro {
namespace {

bool IsMarkupToken(unsigned type) {
    return type >= MarkupTokenType::SGMLStartTag && type <= MarkupTokenType::SGMLCommentEnd;
}

bool IsSelectionMarker(unsigned type) {
    return type == TokenType::StartSelectionRegion || type == TokenType::EndSelectionRegion;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x3000; }

}  // namespace

PreEditProducer::PreEditProducer(SentenceTokensDatabase* sentenceTokens,
                                 PreEditLengths* preEditLengths, const DecorePrefs& prefs,
                                 const CoreTables& tables)
    : sentenceTokens_(sentenceTokens),
      preEditLengths_(preEditLengths),
      prefs_(prefs),
      tables_(tables) {
    rules_.SetMarkers(PrePostTranslateEditor::kOpenMarker, PrePostTranslateEditor::kCloseMarker);
}

bool PreEditProducer::LoadRules(const std::string& path) {
    active_ = false;
    if (!path.empty()) active_ = rules_.PPED_LoadEntries(path) >= 0;
    return active_;
}

TokenId& PreEditProducer::Produce(TokenId& out) {
    if (!active_) {
        GetProducer()->Produce(out);
        return out;
    }
    if (output_.empty()) Fill();
    out = output_.front();
    output_.pop_front();
    return out;
}

void PreEditProducer::Fill() {
    for (;;) {
        const TokenId token = Pull();
        sentence_.push_back(token);
        const unsigned type = TokenTypeOf(token);
        if (type == TokenType::EndOfSentence) break;
        // What no sentence end closed goes on as it came, before the end of
        // the text (or the cancel, or the skipped sentence).
        if (type == TokenType::Eof || type == TokenType::UserCancel ||
            type == TokenType::SkippedSent) {
            output_.insert(output_.end(), sentence_.begin(), sentence_.end());
            sentence_.clear();
            return;
        }
    }
    HandOn();
    sentence_.clear();
}

bool PreEditProducer::Editable() const {
    return std::none_of(sentence_.begin(), sentence_.end(), [](TokenId token) {
        const unsigned type = TokenTypeOf(token);
        return IsPOSMarker(type) || IsSelectionMarker(type);
    });
}

void PreEditProducer::HandOn() {
    if (!Editable()) {
        output_.insert(output_.end(), sentence_.begin(), sentence_.end());
        return;
    }
    const TokenTextTable& texts = *TextTable();
    std::u16string fullText;
    std::vector<TokenId> segment;
    std::u16string segmentText;
    TokenPairs result;
    bool changed = false;
    auto closeSegment = [&] {
        if (!segment.empty() && EditSegment(segment, segmentText, result)) changed = true;
        segment.clear();
        segmentText.clear();
    };
    for (TokenId token : sentence_) {
        const std::u16string_view text = texts.TextOf(token);
        AppendTokenSourceText(token, texts, references_, noTranslate_, fullText);
        const unsigned type = TokenTypeOf(token);
        if (IsMarkupToken(type) || HoldsRecordedTokens(token)) {
            closeSegment();
            result.push_back({type, std::u16string(text), token});
            continue;
        }
        segment.push_back(token);
        segmentText += text;
    }
    closeSegment();
    if (!changed) {
        output_.insert(output_.end(), sentence_.begin(), sentence_.end());
        return;
    }
    Replace(result, fullText);
}

bool PreEditProducer::EditSegment(const std::vector<TokenId>& ids, const std::u16string& text,
                                  TokenPairs& result) {
    std::u16string edited;
    if (rules_.ApplyPreEditRules(text, edited)) {
        TokenIdAllocator allocator;
        TokenTextTable texts;
        StringProducer source(&allocator, &texts, edited);
        std::vector<std::uint32_t> types;
        std::vector<std::u16string> tokenTexts;
        if (DetectTokens(source, prefs_, tables_, types, tokenTexts)) {
            std::size_t covered = 0;
            for (std::size_t i = 0; i < types.size(); ++i) {
                covered += tokenTexts[i].size();
                if (types[i] == TokenType::EndOfSentence) continue;
                result.push_back({types[i], std::move(tokenTexts[i])});
            }
            // The blanks after the edited text's last sentence belong to no
            // sentence of the detector; they are text of this one.
            if (covered < edited.size()) {
                std::u16string rest = edited.substr(covered);
                const bool blank = std::all_of(rest.begin(), rest.end(), IsBlank);
                result.push_back({blank ? TokenType::Space : TokenType::Word, std::move(rest)});
            }
        }
        return true;
    }
    const TokenTextTable& texts = *TextTable();
    for (TokenId token : ids) {
        const unsigned type = TokenTypeOf(token);
        if (type == TokenType::EndOfSentence) continue;
        result.push_back({type, std::u16string(texts.TextOf(token)), token});
    }
    return false;
}

bool PreEditProducer::HoldsRecordedTokens(TokenId token) const {
    std::vector<TokenId> recorded;
    return (references_ && references_->GetComponents(token, recorded)) ||
           (noTranslate_ && noTranslate_->GetComponents(token, recorded));
}

void PreEditProducer::Replace(const TokenPairs& pairs, const std::u16string& fullText) {
    TokenIdAllocator& allocator = *Allocator();
    TokenTextTable& texts = *TextTable();
    for (TokenId token : sentence_) texts.Erase(TokenSerialOf(token));
    sentenceTokens_->Remove(sentence_.back());

    std::vector<TokenId> made;
    std::vector<TokenId> recorded;
    for (const NewToken& pair : pairs) {
        const TokenId token = allocator.NewToken(pair.type);
        if (!pair.text.empty()) texts.Put(token, pair.text);
        for (CompoundTokenDatabase* table : {references_, noTranslate_}) {
            recorded.clear();
            if (table && pair.from != kNoTokenId && table->GetComponents(pair.from, recorded))
                table->Add(token, recorded);
        }
        made.push_back(token);
    }
    const TokenId end = allocator.NewToken(TokenType::EndOfSentence);
    sentenceTokens_->Add(end, made);
    // In the chain's characters: the sink counts them in the caller's units
    // (a CR LF the chain read as one line feed is two there).
    if (preEditLengths_) preEditLengths_->Set(end, static_cast<std::uint32_t>(fullText.size()));
    output_.insert(output_.end(), made.begin(), made.end());
    output_.push_back(end);
}

}  // namespace pennaro
