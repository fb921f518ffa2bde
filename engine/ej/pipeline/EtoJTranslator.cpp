#include "engine/ej/pipeline/EtoJTranslator.h"

#include <algorithm>
#include <optional>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/POSMarkers.h"
#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenListProducer.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/core/SentenceAnalysis.h"
#include "engine/ej/entry/KeptRuns.h"
#include "engine/ej/entry/TranslateWithRetry.h"
#include "engine/ej/pipeline/SentenceOutcomeObserver.h"
#include "engine/ej/pipeline/TranslationMemorySet.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {

namespace {

bool IsBlankType(unsigned type) {
    return type == TokenType::Newline || type == TokenType::Space || type == TokenType::Tab;
}

bool IsSentenceEnd(unsigned type) {
    return type == TokenType::Eof || type == TokenType::EndOfSentence || type == TokenType::SkippedSent;
}

bool AllBlank(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), IsWideSpace);
}

bool IsBlankToken(TokenId id, const TokenTextTable& texts) {
    const unsigned type = TokenTypeOf(id);
    return IsBlankType(type) || (type == TokenType::Word && AllBlank(texts.TextOf(id)));
}

std::size_t Cp932Length(std::u16string_view text) {
    return ConvertWideToCp932String(std::u16string(text).c_str()).size();
}

// The offsets of the sentence's text tokens in its joined text.
struct TokenOffset {
    TokenId id;
    std::size_t start;
};

std::vector<TokenOffset> TextTokenOffsets(const std::vector<TokenId>& ids, const TokenTextTable& texts) {
    std::vector<TokenOffset> offsets;
    std::size_t at = 0;
    for (TokenId id : ids) {
        if (!IsTextTokenType(TokenTypeOf(id))) continue;
        offsets.push_back({id, at});
        at += texts.TextOf(id).size();
    }
    return offsets;
}

}  // namespace

EtoJTranslator::EtoJTranslator(const CoreTables& tables, TranslationMemorySet* memory)
    : data_(tables, {}), path_(data_), memory_(memory) {}

EtoJTranslator::~EtoJTranslator() = default;

void EtoJTranslator::SetDictionaries(const std::vector<Dictionary_EX>& dictionaries) {
    data_.dictionaries = dictionaries;
}

TokenId& EtoJTranslator::Produce(TokenId& out) {
    if (queue_.empty()) TranslateNextSentence();
    out = queue_.front();
    queue_.pop_front();
    return out;
}

EtoJTranslator::Sentence EtoJTranslator::CollectSentence() {
    TokenTextTable& texts = *TextTable();
    Sentence sentence;
    sentence.sourceOffset = readOffset_;
    userPOS_.clear();
    std::vector<UserPOSRecord> open;
    std::vector<TokenId> read;
    std::size_t offset = 0;
    for (;;) {
        const TokenId id = Pull();
        const unsigned type = TokenTypeOf(id);
        const std::size_t length = IsTextTokenType(type) ? texts.TextOf(id).size() : 0;
        readOffset_ += length;
        if (!HandleMarker(id, offset)) {
            if (type == TokenType::ContinueSentence || type == TokenType::IgnoredEndOfSentence) continue;
            if (IsPOSMarkerStart(type)) {
                open.push_back({UserPOSCodeOfMarker(type), static_cast<std::uint16_t>(offset), 0});
                continue;
            }
            if (IsPOSMarkerEnd(type)) {
                // An end with no open start marks nothing.
                if (open.empty()) continue;
                UserPOSRecord record = open.back();
                open.pop_back();
                record.end = static_cast<std::uint16_t>(offset);
                if (!userPOS_.empty() && userPOS_.back().start == record.start &&
                    userPOS_.back().end == record.end &&
                    (userPOS_.back().code == 0x8000 || record.code == 0x8000))
                    userPOS_.back().code |= record.code;
                else
                    userPOS_.push_back(record);
                continue;
            }
            offset += length;
        }
        read.push_back(id);
        if (IsSentenceEnd(type)) break;
    }
    CollectedSentence collected = pennaro::CollectSentence(read, texts, limits_);
    sentence.ids = std::move(collected.ids);
    sentence.refusal = collected.refusal;
    sentence.isLong = collected.isLong;
    return sentence;
}

void EtoJTranslator::TranslateNextSentence() {
    const Sentence sentence = CollectSentence();
    const TokenId last = sentence.ids.back();
    const bool endOfText = sentence.ids.size() == 1 && TokenTypeOf(last) == TokenType::Eof;
    resolvedMessages_.clear();
    if (sentence.refusal == Refusal::None) {
        Result result;
        const EffortBudget::Limits limits = effortLimits_;
        EffortBudget budget(limits);
        bool translated = false;
        unsigned attempts = 0;
        if (TryTranslationMemory(sentence, result)) {
            translated = true;
        } else {
            translated = pennaro::TranslateWithRetry(options_, [&] {
                ++attempts;
                result = Result{};
                resolvedMessages_.clear();
                return TranslateSentence(sentence, budget, result);
            });
        }
        if (translated) {
            DeliverMessages();
            StoreAlignment(last, std::move(result.records));
            EmitLeadingBlanks(sentence.ids);
            queue_.insert(queue_.end(), result.output.begin(), result.output.end());
            queue_.push_back(last);
            if (!passThrough_)
                Report(sentence,
                       static_cast<int>(result.fallback ? SentenceOutcome::Kind::Fallback
                                                        : SentenceOutcome::Kind::Translated),
                       &budget, attempts);
            return;
        }
        if (result.cancelled) {
            resolvedMessages_.clear();
            queue_.push_back(Allocator()->NewToken(TokenType::UserCancel));
            return;
        }
        if (!passThrough_)
            Report(sentence,
                   static_cast<int>(budget.Overruns() ? SentenceOutcome::Kind::EffortBudget
                                                      : SentenceOutcome::Kind::Untranslated),
                   &budget, attempts);
    } else {
        // Nothing but the end is no refusal of the sentence's words.
        if (sentence.refusal != Refusal::TooFewTokens) NoteRefusal(sentence.refusal);
        if (!passThrough_ && !endOfText) Report(sentence, static_cast<int>(SentenceOutcome::Kind::Refused));
    }
    DeliverMessages();
    if (!passThrough_) StoreAlignment(last, {});
    queue_.insert(queue_.end(), sentence.ids.begin(), sentence.ids.end());
}

void EtoJTranslator::StoreAlignment(TokenId end, std::vector<CoreWordRecord> records) {
    if (alignmentStore_) (*alignmentStore_)[TokenSerialOf(end)] = std::move(records);
}

void EtoJTranslator::Report(const Sentence& sentence, int kind, const EffortBudget* effort,
                            unsigned attempts) {
    if (!observer_) return;
    SentenceOutcome outcome;
    if (effort) outcome.effort = *effort;
    outcome.attempts = attempts;
    outcome.kind = static_cast<SentenceOutcome::Kind>(kind);
    outcome.refusal = sentence.refusal;
    outcome.endSerial = TokenSerialOf(sentence.ids.back());
    outcome.sourceOffset = sentence.sourceOffset;
    observer_->SentenceDone(outcome);
}

Dictionary_EX EtoJTranslator::BuildDictionarySet() const { return path_.BuildDictionarySet(); }

bool EtoJTranslator::AnalyseNextSentence(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet) {
    const Sentence sentence = CollectSentence();
    if (sentence.refusal != Refusal::None) return false;
    const SentenceSource source{sentence.ids, *Allocator(), *TextTable(), sentence.isLong, chainMap_};
    return AnalyseSentence(analysis, dictionarySet, source).Parsed();
}

AnalysedSentence EtoJTranslator::AnalyseSentence(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet,
                                                 const SentenceSource& source) {
    // The user's spans are character offsets of the sentence; the core's
    // are bytes of its code page 932 form.
    return path_.Analyse(analysis, dictionarySet, source, [&](SentenceAnalysis& loaded) {
        const std::u16string text = JoinedSourceText(source.ids, source.texts);
        auto bytes = [&](std::uint16_t at) {
            return static_cast<std::uint16_t>(Cp932Length(std::u16string_view(text).substr(0, at)));
        };
        for (const UserPOSRecord& record : userPOS_) {
            PosSpan span;
            span.kind = static_cast<std::uint8_t>(record.code & 0xFF);
            span.flags = static_cast<std::uint8_t>(record.code >> 8);
            span.start = bytes(record.start);
            span.end = bytes(record.end);
            loaded.MergePosSpan(span);
        }
    });
}

bool EtoJTranslator::PrepareCoreInput(const Sentence& sentence, CoreInput& input) {
    TokenTextTable& texts = *TextTable();
    // Text the engine cannot read (KeptRuns.h) is kept round the core: the
    // sentence is read again with placeholders in its place.
    input.original = JoinedSourceText(sentence.ids, texts);
    input.keeps = std::any_of(input.original.begin(), input.original.end(), IsKeptCharacter);
    input.kept = KeptLine{};
    input.ids = sentence.ids;
    if (input.keeps) {
        input.kept = KeepRuns(input.original, [&](const std::u16string& run) {
            const std::string headword = ConvertWideToCp932String(run.c_str());
            for (const Dictionary_EX& dictionary : data_.dictionaries)
                if (!dictionary.Lookup(headword).AtEnd()) return true;
            return false;
        });
        if (input.kept.nothingToTranslate) return false;
        TokenId whole = Allocator()->NewToken(TokenType::Word);
        texts.Put(whole, input.kept.text);
        TokenListProducer head({whole});
        LexTokenizer tokenizer;
        tokenizer.SetProducer(&head);
        tokenizer.SetTokenIdAllocator(Allocator());
        tokenizer.SetTokenTextTable(&texts);
        input.ids.clear();
        for (TokenId id = 0; tokenizer.Produce(id), TokenTypeOf(id) != TokenType::Eof;) input.ids.push_back(id);
        input.ids.push_back(sentence.ids.back());
    }
    // The core reads every sentence as ending its line (zxjCR), whether the
    // finder ended it at a line end, at its full stop or at the end of a
    // chunk: the grammar and the transfer rules read a sentence whole only
    // with its line end, so a sentence in running text translates as the
    // same sentence on a line of its own.
    std::vector<TokenId>& ids = input.ids;
    if (ids.size() < 2 || TokenTypeOf(ids[ids.size() - 2]) != TokenType::Newline) {
        const TokenId lineEnd = Allocator()->NewToken(TokenType::Newline);
        texts.Put(lineEnd, u"");
        ids.insert(ids.end() - 1, lineEnd);
    }
    return true;
}

SentenceSource EtoJTranslator::SourceOf(const CoreInput& input) const {
    return SentenceSource{input.ids, *Allocator(), *TextTable(), false, chainMap_};
}

void EtoJTranslator::PrepareAnalysis(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet) {
    flags_.ApplyTo(analysis);
    analysis.domains.AddCarried(dictionarySet.GetDomains());
    for (std::size_t i = 0; i < carried_.size(); ++i) analysis.domains.carried[i] |= carried_[i];
    analysis.unknownWordCallback = &EtoJTranslator::CollectMessage;
    analysis.unknownWordData = this;
}

AnalysedSentence EtoJTranslator::AnalyseCoreInput(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet,
                                                  const Sentence& sentence, const CoreInput& input) {
    SentenceSource source = SourceOf(input);
    source.isLong = sentence.isLong;
    messages_.clear();
    const AnalysedSentence analysed = AnalyseSentence(analysis, dictionarySet, source);
    ResolveMessages(input.ids, sentence.ids, input.keeps ? &input.kept : nullptr);
    return analysed;
}

void EtoJTranslator::RestoreKeptText(SentenceOutput& output, const CoreInput& input) const {
    RestoreFoldedWords(output.text, input.CoreText(), output.alignment);
    if (input.keeps) {
        std::u16string source16 = input.kept.text;
        RestoreRuns(output.text, input.kept.runs, output.alignment, true);
        RestoreRuns(source16, input.kept.runs, output.alignment, false);
    }
}

bool EtoJTranslator::TranslateSentence(const Sentence& sentence, EffortBudget& budget, Result& result) {
    CoreInput input;
    if (!PrepareCoreInput(sentence, input)) return false;
    const Dictionary_EX dictionarySet = path_.BuildDictionarySet();
    SentenceAnalysis analysis(options_);
    analysis.sharedBudget = &budget;
    PrepareAnalysis(analysis, dictionarySet);
    const AnalysedSentence analysed = AnalyseCoreInput(analysis, dictionarySet, sentence, input);
    if (analysed.result == AnalysedSentence::Result::Cancelled) result.cancelled = true;
    if (!analysed.Parsed()) return false;
    if (passThrough_) return true;
    SentenceOutput output;
    SentenceSource source = SourceOf(input);
    source.isLong = sentence.isLong;
    if (!path_.Finish(analysis, source, output, rankedHook_)) return false;
    result.fallback = analysed.fallback;

    carried_ = analysis.domains.Exported();
    RestoreKeptText(output, input);
    EmitResult(output.text, std::move(output.alignment), sentence.ids, result);
    return true;
}

bool EtoJTranslator::TryTranslationMemory(const Sentence& sentence, Result& result) {
    if (!memory_ || memory_->Empty() || !userPOS_.empty() || passThrough_) return false;
    const TokenId end = sentence.ids.back();
    if (TokenTypeOf(end) != TokenType::EndOfSentence || !sentenceTokens_) return false;
    std::vector<TokenId> components;
    if (!sentenceTokens_->GetComponents(end, components) || components.empty()) return false;
    const TokenTextTable& texts = *TextTable();

    // The sentence's text: leading blanks skipped, each run of blanks between
    // two texts one space.
    std::u16string text;
    std::size_t skipped = 0;
    bool pendingBlank = false;
    for (TokenId id : components) {
        if (!IsTextTokenType(TokenTypeOf(id))) continue;
        const std::u16string_view piece = texts.TextOf(id);
        if (IsBlankToken(id, texts)) {
            if (text.empty())
                skipped += piece.size();
            else
                pendingBlank = true;
            continue;
        }
        if (pendingBlank) text += u' ';
        pendingBlank = false;
        text += piece;
    }
    if (text.empty()) return false;
    const std::string narrow = ConvertWideToCp932String(text.c_str());

    memory_->ResetLookup();
    const std::int32_t first = options_.politenessCode;
    std::vector<std::int32_t> styles{first};
    if (memory_->SimilarSearch() && memory_->OtherStyles()) {
        switch (first) {
            case 21: styles = {21, 22, 23}; break;
            case 22: styles = {22, 23, 21}; break;
            case 23: styles = {23, 22, 21}; break;
            default: break;
        }
    }
    TranslationMemoryEntry entry;
    std::optional<std::int32_t> hitStyle;
    bool exact = false;
    for (std::int32_t style : styles) {
        TranslationMemoryEntry found;
        if (memory_->FindExact(narrow, found, style) && !found.TargetFor(style).empty()) {
            entry = std::move(found);
            hitStyle = style;
            exact = true;
            break;
        }
    }
    const bool doubleByte = std::any_of(narrow.begin(), narrow.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    });
    if (!hitStyle && memory_->SimilarSearch() && !doubleByte &&
        memory_->FindSimilar(narrow, entry, first, memory_->Similarity()))
        hitStyle = first;
    if (!hitStyle) {
        memory_->SetLastMatchKind(TranslationMemorySet::kNoMatch);
        return false;
    }
    std::u16string target = entry.TargetFor(*hitStyle);
    if (target.empty() && memory_->OtherStyles()) {
        for (std::int32_t style : {23, 22, 21}) {
            if (!entry.TargetFor(style).empty()) {
                target = entry.TargetFor(style);
                break;
            }
        }
    }
    if (target.empty()) {
        memory_->SetLastMatchKind(TranslationMemorySet::kNoMatch);
        return false;
    }
    if (memoryMatchKinds_)
        (*memoryMatchKinds_)[TokenSerialOf(end)] =
            *hitStyle != first ? TranslationMemorySet::kOtherStyleMatch : memory_->LastMatchKind();
    if (exact) memory_->SetLastMatchKind(TranslationMemorySet::kNoMatch);

    AlignmentRecord record;
    record.targetStart = 0;
    record.targetLength = static_cast<std::uint16_t>(target.size());
    record.sourceStart = static_cast<std::uint16_t>(skipped);
    record.sourceLength = static_cast<std::uint16_t>(text.size());
    record.dictionaryId = static_cast<std::uint16_t>(entry.dictionaryId);
    record.dictionaryWordLength = static_cast<std::uint16_t>(target.size());
    record.sourcePOS = memory_->MatchScore();
    EmitResult(target, {record}, sentence.ids, result);
    return true;
}

TokenId EtoJTranslator::MakeWord(std::u16string_view text) {
    const TokenId id = Allocator()->NewToken(TokenType::Word);
    TextTable()->Put(id, text);
    return id;
}

void EtoJTranslator::EmitResult(const std::u16string& japanese, std::vector<AlignmentRecord> records,
                                const std::vector<TokenId>& sentenceIds, Result& result) {
    result.output.clear();
    result.records.clear();
    std::stable_sort(records.begin(), records.end(), [](const AlignmentRecord& a, const AlignmentRecord& b) {
        return a.targetStart < b.targetStart;
    });
    // The Japanese is cut at every start and end of a record, so that each
    // Word token lies wholly inside or wholly outside every record.
    const std::size_t length = japanese.size();
    std::vector<std::size_t> cuts{0, length};
    for (const AlignmentRecord& record : records) {
        if (record.targetLength == 0) continue;
        cuts.push_back(std::min<std::size_t>(record.targetStart, length));
        cuts.push_back(std::min<std::size_t>(std::size_t(record.targetStart) + record.targetLength, length));
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    struct Piece {
        std::size_t start;
        TokenId id;
    };
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const TokenId id = MakeWord(std::u16string_view(japanese).substr(cuts[i], cuts[i + 1] - cuts[i]));
        pieces.push_back({cuts[i], id});
        result.output.push_back(id);
    }
    if (!alignmentStore_) return;
    const std::vector<TokenOffset> sources = TextTokenOffsets(sentenceIds, *TextTable());
    for (const AlignmentRecord& record : records) {
        CoreWordRecord word;
        word.dictionaryId = static_cast<std::int16_t>(record.dictionaryId);
        word.targetPOS = record.targetPOS;
        word.dictionaryWordLength = record.dictionaryWordLength;
        word.sourcePOS = record.sourcePOS;
        const std::size_t sourceEnd = std::size_t(record.sourceStart) + record.sourceLength;
        for (const TokenOffset& token : sources)
            if (token.start >= record.sourceStart && token.start < sourceEnd) word.sourceTokens.push_back(token.id);
        const std::size_t targetEnd = std::size_t(record.targetStart) + record.targetLength;
        for (const Piece& piece : pieces)
            if (piece.start >= record.targetStart && piece.start < targetEnd) word.targetTokens.push_back(piece.id);
        result.records.push_back(std::move(word));
    }
}

void EtoJTranslator::EmitLeadingBlanks(const std::vector<TokenId>& ids) {
    for (TokenId id : ids) {
        if (!IsBlankToken(id, *TextTable())) break;
        queue_.push_back(id);
    }
}

void EtoJTranslator::CollectMessage(const char* text, std::uint16_t position, void* self) {
    static_cast<EtoJTranslator*>(self)->messages_.push_back({text ? text : "", position});
}

void EtoJTranslator::ResolveMessages(const std::vector<TokenId>& coreIds,
                                     const std::vector<TokenId>& sentenceIds, const KeptLine* kept) {
    const TokenTextTable& texts = *TextTable();
    // Byte offset of each text token the core read, and its character offset.
    struct Start {
        std::size_t byte;
        std::size_t character;
        TokenId id;
    };
    std::vector<Start> starts;
    std::size_t byte = 0, character = 0;
    for (TokenId id : coreIds) {
        if (!IsTextTokenType(TokenTypeOf(id))) continue;
        starts.push_back({byte, character, id});
        const std::u16string_view text = texts.TextOf(id);
        byte += Cp932Length(text);
        character += text.size();
    }
    const std::vector<TokenOffset> own = TextTokenOffsets(sentenceIds, texts);
    for (const CoreMessage& message : messages_) {
        std::uint32_t serial = kNoMessageToken;
        std::u16string text = ConvertCp932ToWideString(message.text.c_str());
        const auto start = std::find_if(starts.begin(), starts.end(),
                                        [&](const Start& s) { return s.byte == message.offset; });
        if (start != starts.end() && !kept) {
            serial = TokenSerialOf(start->id);
        } else if (start != starts.end()) {
            // Where the token stands in the sentence as it came, once the
            // placeholders before it are their runs again.
            std::vector<AlignmentRecord> at(1);
            at[0].sourceStart = static_cast<std::uint16_t>(start->character);
            std::u16string source = kept->text;
            RestoreRuns(source, kept->runs, at, false);
            std::vector<AlignmentRecord> none;
            RestoreRuns(text, kept->runs, none, false);
            for (const TokenOffset& token : own)
                if (token.start == at[0].sourceStart) serial = TokenSerialOf(token.id);
        }
        resolvedMessages_.emplace_back(serial, std::move(text));
    }
    messages_.clear();
}

void EtoJTranslator::DeliverMessages() {
    if (messageReceiver_)
        for (auto& [serial, text] : resolvedMessages_) (*messageReceiver_)[serial] = text;
    resolvedMessages_.clear();
}

}  // namespace pennaro
