#include "engine/ej/pipeline/TerminalConsumerFromITranslationSink.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/MarkupTokenTypes.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/pipeline/PostEditRules.h"
#include "engine/ej/pipeline/PreEditLengths.h"
#include "engine/common/ProducerFromITranslationSource.h"
#include "engine/ej/service/EngineExceptions.h"
#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {
namespace {

// A BSTR copy of a text, freed at the end of the scope.
class OwnedBstr {
public:
    explicit OwnedBstr(std::u16string_view text)
        : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
        if (!value_) throw HRESULT{E_OUTOFMEMORY};
    }
    ~OwnedBstr() { SysFreeString(value_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    BSTR Get() const { return value_; }

private:
    BSTR value_;
};

// The smallest range covering the spans of the tokens that have one; (0, 0)
// when none has.
TextSpan CoveringSpan(const std::vector<TokenId>& tokens,
                      const std::map<std::uint32_t, TextSpan>& spans) {
    std::optional<std::uint32_t> start;
    std::uint32_t end = 0;
    for (TokenId token : tokens) {
        const auto found = spans.find(TokenSerialOf(token));
        if (found == spans.end()) continue;
        const TextSpan& span = found->second;
        start = start ? std::min(*start, span.start) : span.start;
        end = std::max(end, span.start + span.length);
    }
    return start ? TextSpan{*start, end - *start} : TextSpan{};
}

bool IsMemoryDictionary(std::int32_t dictId) {
    return dictId >= kFirstMemoryDictionaryId && dictId <= kLastMemoryDictionaryId;
}

// The markup chains' NoTranslate tokens stand for the tokens recorded for
// them; they are written as those tokens.
std::vector<TokenId> ExpandNoTranslate(const std::vector<TokenId>& tokens,
                                       const CompoundTokenDatabase* noTranslateTokens) {
    if (!noTranslateTokens) return tokens;
    std::vector<TokenId> expanded;
    expanded.reserve(tokens.size());
    std::vector<TokenId> components;
    for (TokenId token : tokens) {
        components.clear();
        if (TokenTypeOf(token) == TokenType::NoTranslate &&
            noTranslateTokens->GetComponents(token, components) && !components.empty()) {
            expanded.insert(expanded.end(), components.begin(), components.end());
        } else {
            expanded.push_back(token);
        }
    }
    return expanded;
}

}  // namespace

std::uint32_t MemoryWordPOS(std::uint32_t matchKind, std::uint32_t score) {
    if (matchKind != kScoredMemoryMatch) return kMemoryMatchPOS;
    if (score >= 85) return 65103;
    if (score >= 70) return 65104;
    if (score >= 60) return 65105;
    return 65106;
}

TerminalConsumerFromITranslationSink::DictionaryTables
TerminalConsumerFromITranslationSink::TablesOf(const LocalPreferences& preferences) {
    return [&preferences] { return DictionaryIndexMap(preferences); };
}

TerminalConsumerFromITranslationSink::TerminalConsumerFromITranslationSink(
    DictionaryTables dictionaryTables, IUnknown* sinkObject, Producer* upstream,
    TokenTextTable* textTable, const ProducerFromITranslationSource* producer,
    IUnknown* progress, std::function<void()> applyCoreOptions,
    const PreEditLengths* preEditLengths)
    : dictionaryTables_(std::move(dictionaryTables)),
      producer_(producer),
      applyCoreOptions_(std::move(applyCoreOptions)),
      preEditLengths_(preEditLengths),
      progress_(progress) {
    if (sinkObject) {
        sinkObject->QueryInterface(IID_IFancyTranslationSink, fancySink_.AsOutVoid());
        sinkObject->QueryInterface(IID_ITranslationSink, plainSink_.AsOutVoid());
    }
    if (!fancySink_.Get() && !plainSink_.Get()) throw HRESULT{E_INVALIDARG};
    SetProducer(upstream);
    textTable_ = textTable;
}

TerminalConsumerFromITranslationSink::~TerminalConsumerFromITranslationSink() = default;

bool TerminalConsumerFromITranslationSink::Consume() {
    std::vector<TokenId> tokens;
    tokens.reserve(100);
    for (;;) {
        if (cancelled_.load(std::memory_order_relaxed)) throw UserCanceledException();
        TokenId token = kNoTokenId;
        {
            LinguisticCoreLock::Hold hold;
            if (applyCoreOptions_) applyCoreOptions_();
            if (cancelled_.load(std::memory_order_relaxed)) throw UserCanceledException();
            token = Pull();
        }
        const unsigned type = TokenTypeOf(token);
        if (type == TokenType::Eof) return false;
        if (type == TokenType::UserCancel) throw UserCanceledException();
        tokens.push_back(token);
        if (type == TokenType::EndOfSentence) {
            Deliver(tokens);
            tokens.clear();
        }
    }
}

void TerminalConsumerFromITranslationSink::Deliver(const std::vector<TokenId>& tokens) {
    if (fancySink_.Get()) {
        DeliverFancy(tokens);
    } else {
        DeliverPlain(tokens);
    }
    if (producer_) charactersDone_.store(producer_->CharactersProduced(), std::memory_order_relaxed);
    progress_.AfterSentence(CharactersDone());
}

std::vector<TokenId> TerminalConsumerFromITranslationSink::SourceTokensOf(
    TokenId endOfSentence) const {
    std::vector<TokenId> tokens;
    if (sentenceTokens_) sentenceTokens_->GetComponents(endOfSentence, tokens);
    return tokens;
}

std::u16string TerminalConsumerFromITranslationSink::CollectSentenceText(
    const std::vector<TokenId>& tokens, SpanTable* spans) const {
    std::u16string text;
    text.reserve(1024);
    for (TokenId token : tokens) {
        const char16_t* found = nullptr;
        if (!textTable_->Find(token, &found) || found == nullptr) continue;
        const std::u16string_view piece(found);
        if (spans) {
            (*spans)[TokenSerialOf(token)] = TextSpan{static_cast<std::uint32_t>(text.size()),
                                                      static_cast<std::uint32_t>(piece.size())};
        }
        text += piece;
    }
    return text;
}

void TerminalConsumerFromITranslationSink::RestoreSourceReferences(
    const std::vector<TokenId>& tokens, std::u16string& text, SpanTable& spans) const {
    std::vector<TokenId> written;
    for (TokenId token : tokens) {
        written.clear();
        if (!referenceTokens_->GetComponents(token, written)) continue;
        const auto own = spans.find(TokenSerialOf(token));
        if (own == spans.end()) continue;
        const std::u16string asWritten = CollectSentenceText(written, nullptr);
        TextSpan& span = own->second;
        const std::uint32_t start = span.start;
        const auto change =
            static_cast<std::int64_t>(asWritten.size()) - static_cast<std::int64_t>(span.length);
        text.replace(start, span.length, asWritten);
        span.length = static_cast<std::uint32_t>(asWritten.size());
        for (auto& [serial, other] : spans) {
            if (&other != &span && other.start > start)
                other.start = static_cast<std::uint32_t>(other.start + change);
        }
    }
}

bool TerminalConsumerFromITranslationSink::ApplyPostEdit(
    const std::vector<TokenId>& targetTokens, const std::vector<TokenId>& sourceTokens,
    std::u16string& text) const {
    if (!postEditRules_) return false;
    std::u16string context;
    for (TokenId token : sourceTokens) {
        if (!IsMarkupTokenType(TokenTypeOf(token))) context += textTable_->TextOf(token);
    }
    std::u16string rebuilt, segment, edited;
    bool changed = false;
    const auto flush = [&] {
        if (segment.empty()) return;
        edited.clear();
        if (postEditRules_->Apply(context, segment, edited)) {
            changed = true;
            rebuilt += edited;
        } else {
            rebuilt += segment;
        }
        segment.clear();
    };
    for (TokenId token : targetTokens) {
        if (IsMarkupTokenType(TokenTypeOf(token))) {
            flush();
            rebuilt += textTable_->TextOf(token);
        } else {
            segment += textTable_->TextOf(token);
        }
    }
    flush();
    if (changed) text = std::move(rebuilt);
    return changed;
}

void TerminalConsumerFromITranslationSink::DeliverPlain(const std::vector<TokenId>& tokens) {
    const std::vector<TokenId> target = ExpandNoTranslate(tokens, noTranslateTokens_);
    std::u16string text = CollectSentenceText(target, nullptr);
    if (postEditRules_) {
        ApplyPostEdit(target, ExpandNoTranslate(SourceTokensOf(tokens.back()), noTranslateTokens_),
                      text);
    }
    const OwnedBstr written(text);
    const HRESULT hr = plainSink_->WriteCharacters(written.Get());
    if (FAILED(hr)) throw hr;
}

std::uint32_t TerminalConsumerFromITranslationSink::SourceCharactersOf(
    TokenId endOfSentence, const std::u16string& source) const {
    // The piece the markup chains end after a text's last sentence (its end
    // tags and line ends) has no tokens recorded by the retriever; it comes
    // once the reader has read everything and stands for all that is left,
    // so that a caller walking the text by these counts reaches its end.
    if (sentenceTokens_ && !sentenceTokens_->Contains(endOfSentence) && producer_ &&
        producer_->Exhausted()) {
        const auto produced = static_cast<std::uint32_t>(producer_->CharactersProduced());
        return produced > charactersAccounted_ ? produced - charactersAccounted_ : 0;
    }
    return static_cast<std::uint32_t>(source.size());
}

std::uint32_t TerminalConsumerFromITranslationSink::ConsumeSourceCharacters(
    std::uint32_t characters) {
    const std::uint32_t before = charactersAccounted_;
    charactersAccounted_ += characters;
    if (!producer_) return characters;
    return producer_->SourceUnitsUpTo(charactersAccounted_) - producer_->SourceUnitsUpTo(before);
}

std::uint32_t TerminalConsumerFromITranslationSink::AccountSentence(std::uint32_t endSerial,
                                                                    std::uint32_t characters) {
    if (accounted_ && accounted_->first == endSerial) return accounted_->second;
    const std::uint32_t consumed = ConsumeSourceCharacters(characters);
    accounted_.emplace(endSerial, consumed);
    return consumed;
}

void TerminalConsumerFromITranslationSink::DeliverFancy(const std::vector<TokenId>& tokens) {
    const TokenId end = tokens.back();
    const std::uint32_t serial = TokenSerialOf(end);

    const std::vector<TokenId> targetTokens = ExpandNoTranslate(tokens, noTranslateTokens_);
    SpanTable targetSpans;
    std::u16string target = CollectSentenceText(targetTokens, &targetSpans);

    const std::vector<TokenId> sourceTokens =
        ExpandNoTranslate(SourceTokensOf(end), noTranslateTokens_);
    SpanTable sourceSpans;
    std::u16string source = CollectSentenceText(sourceTokens, &sourceSpans);
    if (referenceTokens_) RestoreSourceReferences(sourceTokens, source, sourceSpans);

    static const std::vector<CoreWordRecord> kNoRecords;
    const std::vector<CoreWordRecord>* records = &kNoRecords;
    if (wordRecords_) {
        const auto found = wordRecords_->find(serial);
        if (found != wordRecords_->end()) records = &found->second;
    }
    std::uint32_t matchKind = 0;
    if (matchKinds_) {
        const auto found = matchKinds_->find(serial);
        if (found != matchKinds_->end()) matchKind = found->second;
    }

    const std::optional<std::uint32_t> preEditLength =
        preEditLengths_ ? preEditLengths_->Find(end) : std::nullopt;
    const bool postEdited = ApplyPostEdit(targetTokens, sourceTokens, target);

    FlatAlignment flat;
    flat.sharedEntries.reserve(std::max<std::size_t>(50, records->size()));
    for (std::size_t i = 0; i < records->size(); ++i) {
        const CoreWordRecord& record = (*records)[i];
        const auto which = static_cast<std::uint32_t>(i);
        const TextSpan from = CoveringSpan(record.sourceTokens, sourceSpans);
        const std::uint32_t sourcePOS = IsMemoryDictionary(record.dictionaryId)
                                            ? MemoryWordPOS(matchKind, record.sourcePOS)
                                            : record.sourcePOS;
        flat.sourceWords.push_back({from.start, from.length, sourcePOS, which});
        const TextSpan to = CoveringSpan(record.targetTokens, targetSpans);
        flat.targetWords.push_back({to.start, to.length, record.targetPOS, which});
        flat.sharedEntries.push_back({static_cast<std::uint32_t>(std::int32_t{record.dictionaryId}),
                                      record.dictionaryWordLength & 0xFFFFu});
    }

    const DictionaryIndexMap dictionaries = dictionaryTables_
                                                ? dictionaryTables_()
                                                : DictionaryIndexMap(DictionaryNameTable{},
                                                                     DictionaryNameTable{});
    if (!preEditLength && !postEdited) {
        SentenceAlignment alignment = SentenceAlignment::FromFlatArrays(flat);
        const std::uint32_t consumed = AccountSentence(serial, SourceCharactersOf(end, source));
        TextOffsetAdjuster_DictSourceInfo sourceAdjuster(alignment, true);
        ConvertLfToCrLfInPlace(source, sourceAdjuster);
        TextOffsetAdjuster_DictSourceInfo targetAdjuster(alignment, false);
        ConvertLfToCrLfInPlace(target, targetAdjuster);
        for (SharedWordEntry& entry : alignment.entries) entry = dictionaries.MapEntry(entry);
        SendSentence(SentenceAlignment::FromFlatArrays(alignment.ToFlatArrays()), consumed, target);
        return;
    }

    // A sentence the edit rules changed is reported as one piece.
    TextOffsetAdjuster noOffsets;
    ConvertLfToCrLfInPlace(target, noOffsets);
    const std::uint32_t consumed = AccountSentence(
        serial, preEditLength ? *preEditLength : static_cast<std::uint32_t>(source.size()));
    SentenceAlignment mapped = SentenceAlignment::FromFlatArrays(flat);
    for (SharedWordEntry& entry : mapped.entries) entry = dictionaries.MapEntry(entry);

    SharedWordEntry whole;
    whole.sourceSpans = {{0, consumed}};
    whole.targetSpans = {{0, static_cast<std::uint32_t>(target.size())}};
    const bool oneMemoryWord =
        mapped.entries.size() == 1 && mapped.entries[0].GetSourcePOS() >= kMemoryMatchPOS;
    whole.SetSourcePOS(oneMemoryWord ? mapped.entries[0].GetSourcePOS() : 0);
    whole.SetDictId(oneMemoryWord ? mapped.entries[0].GetDictId() : kNoDictionaryId);
    whole.SetTargetPOS(kEditedSentencePOS + (preEditLength ? 1 : 0) + (postEdited ? 2 : 0));
    whole.SetDictWordLen(0);
    SentenceAlignment one;
    one.entries.push_back(std::move(whole));
    SendSentence(one, consumed, target);
}

void TerminalConsumerFromITranslationSink::SendSentence(const SentenceAlignment& alignment,
                                                        std::uint32_t consumed,
                                                        const std::u16string& text) {
    AlignmentVariants arrays;
    alignment.ToVariantArrays(arrays);
    const OwnedBstr written(text);
    const HRESULT hr = fancySink_->WriteSentence(
        arrays[0], arrays[1], arrays[2], arrays[3], arrays[4], arrays[5], arrays[6], arrays[7],
        arrays[8], arrays[9], static_cast<INT>(consumed), written.Get());
    if (FAILED(hr)) throw hr;
}

}  // namespace pennaro
