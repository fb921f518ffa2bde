#include "engine/je/markup/TerminalConsumerFromITranslationSink.h"

#include <algorithm>
#include <limits>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenSourceText.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/TokenCorrespondenceStore.h"
#include "platform/com/Bstr.h"
#include "platform/sync/TickCount.h"

namespace pennaro::je {
namespace {

// Folded regions do not nest in the chains; the bound keeps a table that
// names a token among its own components from recursing without end.
constexpr int kMaxReleaseDepth = 8;

void Throw(HRESULT hr) { throw static_cast<long>(hr); }

}  // namespace

TerminalConsumerFromITranslationSink::TerminalConsumerFromITranslationSink(IUnknown* sinkObject,
                                                                           Producer* upstream,
                                                                           TokenTextTable* textTable,
                                                                           IUnknown* progress) {
    SetProducer(upstream);
    SetTokenTextTable(textTable);
    if (sinkObject != nullptr) {
        sinkObject->QueryInterface(IidOf<ITranslationSink>(), sink_.AsOutVoid());
        sinkObject->QueryInterface(IidOf<IFancyTranslationSink>(), fancySink_.AsOutVoid());
    }
    if (progress != nullptr &&
        SUCCEEDED(progress->QueryInterface(IidOf<ISimpleTranslationProgress>(), progress_.AsOutVoid())) &&
        progress_) {
        FLOAT seconds = -1.0f;
        if (FAILED(progress_->get_NotificationFrequency(&seconds)) || !(seconds >= 0.0f)) {
            progress_.Reset();
        } else {
            const double milliseconds = static_cast<double>(seconds) * 1000.0;
            period_ = milliseconds >= std::numeric_limits<std::uint32_t>::max()
                          ? std::numeric_limits<std::uint32_t>::max()
                          : static_cast<std::uint32_t>(milliseconds);
            lastReport_ = GetTickCount();
        }
    }
}

TokenId TerminalConsumerFromITranslationSink::NextInputToken() { return Pull(); }

bool TerminalConsumerFromITranslationSink::Consume() {
    std::vector<TokenId> tokens;
    tokens.reserve(100);
    for (;;) {
        const TokenId token = NextInputToken();
        tokens.push_back(token);
        const unsigned type = TokenTypeOf(token);
        if (type == TokenType::Eof) return false;
        if (type == TokenType::EndOfSentence) {
            WriteSentence(tokens);
            return true;
        }
    }
}

void TerminalConsumerFromITranslationSink::WriteSentence(const std::vector<TokenId>& tokens) {
    if (fancySink_) {
        WriteFancySentence(tokens);
    } else {
        if (!sink_) Throw(E_NOINTERFACE);
        std::u16string text;
        text.reserve(1024);
        AppendTokensText(tokens, text, nullptr);
        Bstr written(text);
        if (written.IsNull()) Throw(E_OUTOFMEMORY);
        const HRESULT hr = sink_->WriteCharacters(written.Get());
        if (FAILED(hr)) Throw(hr);
    }
    charactersDone_ = SourcePosition();
    ReportProgress();
    if (releaseWritten_) ReleaseSentence(tokens);
}

void TerminalConsumerFromITranslationSink::ReportProgress() {
    if (!progress_) return;
    const std::uint32_t now = GetTickCount();
    if (now - lastReport_ < period_) return;
    if (FAILED(progress_->NoteBytesProcessed(static_cast<INT>(charactersDone_)))) {
        progress_.Reset();
        return;
    }
    lastReport_ = now;
}

void TerminalConsumerFromITranslationSink::AppendTokensText(const std::vector<TokenId>& tokens,
                                                            std::u16string& text, OffsetMap* map) const {
    for (TokenId token : tokens) {
        const char16_t* found = nullptr;
        if (!textTable_->Find(token, &found) || found == nullptr) continue;
        const std::u16string_view piece(found);
        if (map != nullptr) {
            (*map)[TokenSerialOf(token)] = {static_cast<std::uint32_t>(text.size()),
                                            static_cast<std::uint32_t>(piece.size())};
        }
        text += piece;
    }
}

// Each source token as the caller wrote it: a reference the chain turned
// into its character comes back as the reference, a folded region as its
// tokens; the spans of the tokens after it move with the difference.
void TerminalConsumerFromITranslationSink::ExpandCompounds(const std::vector<TokenId>& tokens,
                                                           std::u16string& text, OffsetMap& map) const {
    if (compounds_ == nullptr && folded_ == nullptr) return;
    std::u16string rebuilt;
    rebuilt.reserve(text.size());
    for (TokenId token : tokens) {
        const std::size_t start = rebuilt.size();
        AppendTokenSourceText(token, *textTable_, compounds_, folded_, rebuilt);
        const std::size_t length = rebuilt.size() - start;
        const auto entry = map.find(TokenSerialOf(token));
        if (entry != map.end()) {
            entry->second = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length)};
        } else if (length != 0) {
            map[TokenSerialOf(token)] = {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length)};
        }
    }
    text = std::move(rebuilt);
}

std::vector<TokenId> TerminalConsumerFromITranslationSink::SourceTokensOf(TokenId end) const {
    std::vector<TokenId> source;
    if (sentenceTokens_ != nullptr) sentenceTokens_->GetComponents(end, source);
    return source;
}

void TerminalConsumerFromITranslationSink::WriteFancySentence(const std::vector<TokenId>& tokens) {
    std::u16string target;
    target.reserve(1024);
    OffsetMap targetMap;
    AppendTokensText(tokens, target, &targetMap);

    const std::vector<TokenId> sourceTokens = SourceTokensOf(tokens.back());
    std::u16string source;
    OffsetMap sourceMap;
    AppendTokensText(sourceTokens, source, &sourceMap);
    ExpandCompounds(sourceTokens, source, sourceMap);

    // The span over those of `ids` that the map holds; false when none is.
    const auto spanOf = [](const std::vector<TokenId>& ids, const OffsetMap& map, TextSpan& span) {
        std::uint32_t first = std::numeric_limits<std::uint32_t>::max();
        std::uint32_t last = 0;
        for (TokenId id : ids) {
            const auto found = map.find(TokenSerialOf(id));
            if (found == map.end()) continue;
            first = std::min(first, found->second.start);
            last = std::max(last, found->second.start + found->second.length);
        }
        if (first == std::numeric_limits<std::uint32_t>::max()) return false;
        span = {first, last - first};
        return true;
    };

    FlatAlignment flat;
    flat.sharedEntries.reserve(50);
    const std::vector<WordAlignment>* records =
        correspondence_ == nullptr ? nullptr : correspondence_->RecordsOf(TokenSerialOf(tokens.back()));
    if (records != nullptr) {
        for (const WordAlignment& record : *records) {
            TextSpan sourceSpan;
            TextSpan targetSpan;
            if (!spanOf(record.sourceTokens, sourceMap, sourceSpan)) sourceSpan = {0, 0};
            if (record.translatedTokens.empty() || !spanOf(record.translatedTokens, targetMap, targetSpan))
                continue;
            const auto which = static_cast<std::uint32_t>(flat.sharedEntries.size());
            flat.sourceWords.push_back({sourceSpan.start, sourceSpan.length, 0, which});
            flat.targetWords.push_back({targetSpan.start, targetSpan.length, 0, which});
            flat.sharedEntries.push_back({0, 0});
        }
    }
    SentenceAlignment alignment = SentenceAlignment::FromFlatArrays(flat);
    {
        TextOffsetAdjuster_DictSourceInfo sourceSide(alignment, true);
        ConvertLfToCrLfInPlace(source, sourceSide);
        TextOffsetAdjuster_DictSourceInfo targetSide(alignment, false);
        ConvertLfToCrLfInPlace(target, targetSide);
    }
    AlignmentVariants arrays;
    alignment.ToVariantArrays(arrays);
    Bstr written(target);
    if (written.IsNull()) Throw(E_OUTOFMEMORY);
    const HRESULT hr = fancySink_->WriteSentence(arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5],
                                                 arrays[6], arrays[7], arrays[8], arrays[9],
                                                 static_cast<INT>(source.size()), written.Get());
    if (FAILED(hr)) Throw(hr);
}

void TerminalConsumerFromITranslationSink::ReleaseToken(TokenId token, int depth) {
    if (markup_ != nullptr && markup_->IsMarkupToken(token)) return;
    std::vector<TokenId> components;
    if (depth < kMaxReleaseDepth && folded_ != nullptr && folded_->GetComponents(token, components)) {
        folded_->Remove(token);
        for (TokenId component : components) ReleaseToken(component, depth + 1);
    }
    components.clear();
    if (compounds_ != nullptr && compounds_->GetComponents(token, components)) {
        compounds_->Remove(token);
        for (TokenId component : components) {
            if (markup_ == nullptr || !markup_->IsMarkupToken(component)) textTable_->Erase(TokenSerialOf(component));
        }
    }
    textTable_->Erase(TokenSerialOf(token));
}

void TerminalConsumerFromITranslationSink::ReleaseSentence(const std::vector<TokenId>& tokens) {
    const TokenId end = tokens.back();
    for (TokenId token : SourceTokensOf(end)) ReleaseToken(token, 0);
    for (TokenId token : tokens) ReleaseToken(token, 0);
    if (sentenceTokens_ != nullptr) sentenceTokens_->Remove(end);
    if (correspondence_ != nullptr) correspondence_->Erase(TokenSerialOf(end));
}

}  // namespace pennaro::je
