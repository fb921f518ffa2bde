#pragma once
// The end of every E-to-J translation chain: pulls the translated tokens
// sentence by sentence and hands each sentence to the caller's sink object,
// then tells the caller's progress object how far the text has come.
//
// A sink object that offers IFancyTranslationSink receives WriteSentence with
// the sentence's word alignment (even when it also offers ITranslationSink);
// one that offers only ITranslationSink receives WriteCharacters. One that
// offers neither is refused at construction with E_INVALIDARG.
//
// Texts: WriteCharacters gets the sentence's text with LF line ends as the
// chain made it; WriteSentence gets CR LF line ends with every span moved to
// match, and inputTextConsumed counts the caller's characters the sentence
// used up (CR LF counting two), so that a caller walking its text by these
// counts stays in step with it. Tokens after the last EndOfSentence before
// EOF are never delivered.
//
// Locking: every token pull, with the chain's core options applied before it,
// runs inside LinguisticCoreLock; the sink, progress and post-edit calls are
// made with it released. Cancel (from any thread) or a UserCancel token makes
// Consume throw UserCanceledException; a failing WriteCharacters or
// WriteSentence throws its HRESULT. Progress failures only stop the reports.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/CoreWordRecord.h"
#include "engine/common/PipelineStages.h"
#include "engine/common/SentenceAlignment.h"
#include "engine/ej/pipeline/DictionaryIndexMap.h"
#include "engine/ej/pipeline/SinkProgressReports.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {

struct ITranslationSink;
struct IFancyTranslationSink;
class LocalPreferences;
class PostEditRules;
class PreEditLengths;
class ProducerFromITranslationSource;
class TokenTextTable;

// Source parts of speech that mark a translation-memory word.
inline constexpr std::uint32_t kMemoryMatchPOS = 65001;
// The whole-sentence entry of a sentence that the pre-edit rules replaced
// (+1) and that the post-edit rules changed (+2).
inline constexpr std::uint32_t kEditedSentencePOS = 65000;
// The dictionary ids of the translation-memory archives.
inline constexpr std::int32_t kFirstMemoryDictionaryId = 1000;
inline constexpr std::int32_t kLastMemoryDictionaryId = 4999;
// The match kind of a sentence whose memory words are graded by score.
inline constexpr std::uint32_t kScoredMemoryMatch = 3;

// The source POS of a memory word: kMemoryMatchPOS, or for a sentence of the
// scored kind 65103 (score 85 or more), 65104 (70-84), 65105 (60-69) or
// 65106 (below 60).
std::uint32_t MemoryWordPOS(std::uint32_t matchKind, std::uint32_t score);

class TerminalConsumerFromITranslationSink : public TerminalConsumer {
public:
    // The dictionary tables of the chain's preferences; asked once for each
    // sentence written.
    using DictionaryTables = std::function<DictionaryIndexMap()>;
    static DictionaryTables TablesOf(const LocalPreferences& preferences);

    // `upstream` is the stage before this one; `producer` the chain's reader
    // of the caller's text (for the characters done and the caller's
    // characters consumed); `progress` may be null; `applyCoreOptions` writes
    // the chain's options into the core (called inside the lock before every
    // pull); `preEditLengths` may be null. Throws E_INVALIDARG (an HRESULT)
    // for a sink object without either sink interface.
    TerminalConsumerFromITranslationSink(DictionaryTables dictionaryTables, IUnknown* sinkObject,
                                         Producer* upstream, TokenTextTable* textTable,
                                         const ProducerFromITranslationSource* producer,
                                         IUnknown* progress,
                                         std::function<void()> applyCoreOptions,
                                         const PreEditLengths* preEditLengths);
    ~TerminalConsumerFromITranslationSink() override;
    TerminalConsumerFromITranslationSink(const TerminalConsumerFromITranslationSink&) = delete;
    TerminalConsumerFromITranslationSink& operator=(const TerminalConsumerFromITranslationSink&) =
        delete;

    // Delivers every sentence up to the end of the text, then answers false.
    bool Consume() override;
    // May be called from any thread.
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    // The reader's characters produced after the last sentence written; may
    // be read from any thread.
    std::int32_t CharactersDone() const {
        return charactersDone_.load(std::memory_order_relaxed);
    }

    // The chain's tables. The markup chains set the reference and
    // no-translate tables; plain chains leave them null.
    void SetReferenceTokens(const CompoundTokenDatabase* tokens) { referenceTokens_ = tokens; }
    void SetNoTranslateTokens(const CompoundTokenDatabase* tokens) { noTranslateTokens_ = tokens; }
    void SetWordRecords(const AlignmentStore* records) { wordRecords_ = records; }
    void SetSentenceTokens(const SentenceTokensDatabase* tokens) { sentenceTokens_ = tokens; }
    void SetMatchKinds(const MemoryMatchKinds* kinds) { matchKinds_ = kinds; }
    // The loaded post-edit rules; none (the default) skips the step.
    void SetPostEditRules(std::shared_ptr<const PostEditRules> rules) {
        postEditRules_ = std::move(rules);
    }

private:
    using SpanTable = std::map<std::uint32_t, TextSpan>;  // serial -> span in the text

    void Deliver(const std::vector<TokenId>& tokens);
    void DeliverPlain(const std::vector<TokenId>& tokens);
    void DeliverFancy(const std::vector<TokenId>& tokens);
    std::u16string CollectSentenceText(const std::vector<TokenId>& tokens, SpanTable* spans) const;
    void RestoreSourceReferences(const std::vector<TokenId>& tokens, std::u16string& text,
                                 SpanTable& spans) const;
    bool ApplyPostEdit(const std::vector<TokenId>& targetTokens,
                       const std::vector<TokenId>& sourceTokens, std::u16string& text) const;
    std::vector<TokenId> SourceTokensOf(TokenId endOfSentence) const;
    // The characters read that the sentence ending at endOfSentence, of
    // source text `source`, accounts for.
    std::uint32_t SourceCharactersOf(TokenId endOfSentence, const std::u16string& source) const;
    // The caller's characters behind the next `characters` characters read.
    std::uint32_t ConsumeSourceCharacters(std::uint32_t characters);
    // ConsumeSourceCharacters for the sentence ending at the serial; a
    // sentence written again (an alternate translation of it) consumes what
    // it consumed the first time and moves nothing on.
    std::uint32_t AccountSentence(std::uint32_t endSerial, std::uint32_t characters);
    void SendSentence(const SentenceAlignment& alignment, std::uint32_t consumed,
                      const std::u16string& text);

    DictionaryTables dictionaryTables_;
    ComPtr<ITranslationSink> plainSink_;
    ComPtr<IFancyTranslationSink> fancySink_;
    const ProducerFromITranslationSource* producer_;
    std::function<void()> applyCoreOptions_;
    const PreEditLengths* preEditLengths_;
    SinkProgressReports progress_;
    std::atomic<std::int32_t> charactersDone_{0};
    std::atomic<bool> cancelled_{false};
    // Characters read that the sentences written so far account for.
    std::uint32_t charactersAccounted_ = 0;
    // The last sentence accounted for: its end's serial and what it consumed.
    std::optional<std::pair<std::uint32_t, std::uint32_t>> accounted_;

    const CompoundTokenDatabase* referenceTokens_ = nullptr;
    const CompoundTokenDatabase* noTranslateTokens_ = nullptr;
    const AlignmentStore* wordRecords_ = nullptr;
    const SentenceTokensDatabase* sentenceTokens_ = nullptr;
    const MemoryMatchKinds* matchKinds_ = nullptr;
    std::shared_ptr<const PostEditRules> postEditRules_;
};

}  // namespace pennaro
