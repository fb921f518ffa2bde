#pragma once
// The chain filter that turns English sentences into Japanese. For each
// sentence it reads from upstream it decides whether the sentence may be
// translated, tries the translation memory, and otherwise runs the core over
// it. Downstream go, in place of the sentence's text tokens, its leading
// blanks, new Word tokens with the Japanese (cut wherever a word record of
// the core starts or ends) and the sentence's end token; the word records go
// to the chain's alignment store under the end token's serial number. A
// sentence that is not translated goes on unchanged (an empty record list is
// stored for it); a cancel seen by the parse goes on as one UserCancel token.
//
// In pass-through mode sentences are analysed, not translated: one that
// could be analysed comes out as its leading blanks and its end token.
//
// Part-of-speech marker pairs around words become the sentence's user POS
// records; a sentence with any skips the translation memory.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/common/CoreWordRecord.h"
#include "engine/common/PipelineStages.h"
#include "engine/ej/core/EffortBudget.h"
#include "engine/ej/core/TranslatorOptions.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/entry/DefaultOptions.h"
#include "engine/ej/entry/KeptRuns.h"
#include "engine/ej/entry/SentenceCollection.h"
#include "engine/ej/entry/SentencePath.h"

namespace pennaro {

class SentenceAnalysis;
class SentenceOutcomeObserver;
class SentenceTokensDatabase;
class TranslationMemorySet;

// A part of speech the user gave a stretch of the sentence: the marker
// pair's user POS code, and character offsets within the sentence's text.
struct UserPOSRecord {
    std::uint16_t code = 0;
    std::uint16_t start = 0;
    std::uint16_t end = 0;

    friend bool operator==(const UserPOSRecord&, const UserPOSRecord&) = default;
};

// A diagnostic of the core (an unknown word): its text in code page 932 and
// its byte offset in the code page 932 form of the sentence.
struct CoreMessage {
    std::string text;
    std::uint16_t offset = 0;
};

// Messages by the serial number of the token they concern; 0xFFFFFF when no
// token starts where the message points.
using MessageReceiver = std::map<std::uint32_t, std::u16string>;
inline constexpr std::uint32_t kNoMessageToken = 0xFFFFFF;

class EtoJTranslator : public Filter {
public:
    // `memory` is the job's translation memories (none: no lookup).
    explicit EtoJTranslator(const CoreTables& tables, TranslationMemorySet* memory = nullptr);
    ~EtoJTranslator() override;
    EtoJTranslator(const EtoJTranslator&) = delete;
    EtoJTranslator& operator=(const EtoJTranslator&) = delete;

    TokenId& Produce(TokenId& out) override;

    // Set by the chain.
    void SetDictionaries(const std::vector<Dictionary_EX>& dictionaries);
    void SetOptionFlags(const SentenceFlags& flags) { flags_ = flags; }
    const SentenceFlags& OptionFlags() const { return flags_; }
    void SetLinguisticOptions(const TranslatorOptions& options) { options_ = options; }
    TranslatorOptions& LinguisticOptions() { return options_; }
    void SetSentenceTokens(SentenceTokensDatabase* database) { sentenceTokens_ = database; }
    void SetAlignmentReceiver(AlignmentStore* store) { alignmentStore_ = store; }
    void SetChainMap(const std::set<std::uint32_t>* listNumberPeriods) { chainMap_ = listNumberPeriods; }
    void SetMemoryMatchRecorder(MemoryMatchKinds* kinds) { memoryMatchKinds_ = kinds; }
    void SetMessageReceiver(MessageReceiver* receiver) { messageReceiver_ = receiver; }
    void SetPassThrough(bool passThrough) { passThrough_ = passThrough; }
    void SetTranslationMemory(TranslationMemorySet* memory) { memory_ = memory; }
    void SetOutcomeObserver(SentenceOutcomeObserver* observer) { observer_ = observer; }
    void SetLimits(const SentenceLimits& limits) { limits_ = limits; }
    // Each sentence's budget starts with these, for all its attempts.
    void SetEffortLimits(const EffortBudget::Limits& limits) { effortLimits_ = limits; }

    // Called for every sentence once its parses are ranked and before its
    // tree is built: the alternative-translation service chooses there,
    // through the parse state, which parse is translated.
    void SetRankedHook(SentencePath::RankedHook hook) { rankedHook_ = std::move(hook); }

    // The discourse set carried into the next sentence's analysis.
    const std::array<std::uint32_t, 3>& CarriedContext() const { return carried_; }

    // Collects the next sentence and analyses it into the caller's analysis
    // (made from the caller's options) with the caller's dictionary set;
    // nothing goes downstream. False when the sentence could not be analysed
    // or there was none.
    virtual bool AnalyseNextSentence(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet);
    // The composite dictionary set the translator reads (its dictionaries
    // over the morphology's rewriting), for an analysis made by a caller.
    Dictionary_EX BuildDictionarySet() const;

protected:
    struct Sentence {
        std::vector<TokenId> ids;  // kept as CollectSentence keeps them, the end last
        Refusal refusal = Refusal::None;
        bool isLong = false;
        std::size_t sourceOffset = 0;
    };
    // What came of a sentence: the tokens to send in place of its text and
    // their word records.
    struct Result {
        std::vector<TokenId> output;
        std::vector<CoreWordRecord> records;
        bool cancelled = false;
        bool fallback = false;
    };
    // The sentence as the core reads it: text it cannot read replaced by
    // placeholders (KeptRuns.h) and a line end before its end token.
    struct CoreInput {
        std::vector<TokenId> ids;
        std::u16string original;  // the sentence's own text
        bool keeps = false;
        KeptLine kept;

        // The text the core analyses (its tokens' texts joined).
        const std::u16string& CoreText() const { return keeps ? kept.text : original; }
    };

    // Fills the output queue with the next sentence's tokens.
    virtual void TranslateNextSentence();
    // Called for every token read before it is examined; true: handled here.
    virtual bool HandleMarker(TokenId /*token*/, std::size_t /*offset*/) { return false; }
    // A sentence may not be translated, for `reason`.
    virtual void NoteRefusal(Refusal /*reason*/) {}

    // Lexical analysis and parse of the sentence's ids into the analysis,
    // with the sentence's user POS records applied.
    virtual AnalysedSentence AnalyseSentence(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet,
                                             const SentenceSource& source);

    Sentence CollectSentence();
    const std::vector<UserPOSRecord>& UserPOSRecords() const { return userPOS_; }

    // The core's reading of the sentence; false when there is nothing in it
    // the core could translate.
    bool PrepareCoreInput(const Sentence& sentence, CoreInput& input);
    SentenceSource SourceOf(const CoreInput& input) const;
    // Gives a new analysis the translator's option flags, the dictionary
    // set's domains and the carried context, and its unknown-word callback.
    void PrepareAnalysis(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet);
    // AnalyseSentence over the core's reading, with the messages it gave
    // keyed by the sentence's own tokens.
    AnalysedSentence AnalyseCoreInput(SentenceAnalysis& analysis, const Dictionary_EX& dictionarySet,
                                      const Sentence& sentence, const CoreInput& input);
    // The generated Japanese with the kept text and folded spellings put back.
    void RestoreKeptText(SentenceOutput& output, const CoreInput& input) const;
    void EmitResult(const std::u16string& japanese, std::vector<AlignmentRecord> records,
                    const std::vector<TokenId>& sentenceIds, Result& result);
    void EmitLeadingBlanks(const std::vector<TokenId>& ids);
    void Queue(TokenId id) { queue_.push_back(id); }
    void QueueAll(const std::vector<TokenId>& ids) { queue_.insert(queue_.end(), ids.begin(), ids.end()); }
    // The sentence's word records under its end token (replacing any kept).
    void StoreAlignment(TokenId end, std::vector<CoreWordRecord> records);
    void DeliverMessages();
    const SentencePath& Path() const { return path_; }
    const EffortBudget::Limits& EffortLimits() const { return effortLimits_; }
    void SetCarriedContext(const std::array<std::uint32_t, 3>& carried) { carried_ = carried; }

private:
    bool TranslateWithRetry(const Sentence& sentence, Result& result);
    bool TranslateSentence(const Sentence& sentence, EffortBudget& budget, Result& result);
    bool TryTranslationMemory(const Sentence& sentence, Result& result);
    // Keys the messages collected from the core's reading of `coreIds` by the
    // sentence's own tokens; `kept` maps placeholders back (none: no runs).
    void ResolveMessages(const std::vector<TokenId>& coreIds, const std::vector<TokenId>& sentenceIds,
                         const KeptLine* kept);
    void Report(const Sentence& sentence, int kind, const EffortBudget* effort = nullptr,
                unsigned attempts = 0);
    TokenId MakeWord(std::u16string_view text);
    static void CollectMessage(const char* text, std::uint16_t position, void* self);

    CoreData data_;
    SentencePath path_;
    SentenceFlags flags_{0, 0, 0};
    SentenceLimits limits_;
    std::deque<TokenId> queue_;
    const std::set<std::uint32_t>* chainMap_ = nullptr;
    std::vector<UserPOSRecord> userPOS_;
    SentenceTokensDatabase* sentenceTokens_ = nullptr;
    MessageReceiver* messageReceiver_ = nullptr;
    AlignmentStore* alignmentStore_ = nullptr;
    std::vector<CoreMessage> messages_;
    // The current sentence's messages by the serial number of their token.
    std::vector<std::pair<std::uint32_t, std::u16string>> resolvedMessages_;
    TranslationMemorySet* memory_ = nullptr;
    MemoryMatchKinds* memoryMatchKinds_ = nullptr;
    bool passThrough_ = false;
    TranslatorOptions options_;
    std::array<std::uint32_t, 3> carried_{};
    SentenceOutcomeObserver* observer_ = nullptr;
    EffortBudget::Limits effortLimits_ = EffortBudget::kSentenceLimits;
    SentencePath::RankedHook rankedHook_;
    // Characters of text read so far: where the next sentence starts.
    std::size_t readOffset_ = 0;
};

}  // namespace pennaro
