#pragma once
// The base of every E-to-J chain: it owns the stages common to all chains
// (word tokenizer, measure-unit splitter, sentence-end finder, sentence
// retriever, translator filter, digit converter), the tables they share and
// the core's options made from the decoded preferences; it links the stages
// once, in a fixed order, and runs them by pulling the end stage. A derived
// chain supplies the head and the end stage and inserts its own stages at
// the hooks:
//
//   head -> AfterSource -> tokenizer -> splitter -> BeforeSentenceEnd ->
//   sentence end -> retriever -> BeforeTranslator -> translator ->
//   digit converter -> BeforeEndStage -> end stage
//
// A stage put in place of an owned one (SetTranslator, ...) is not owned;
// replacing a stage makes the next run link again.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/CoreWordRecord.h"
#include "engine/common/DigitConverter.h"
#include "engine/common/EnglishSentenceEnder.h"
#include "engine/common/LexTokenizer.h"
#include "engine/common/MeasureUnitSplitter.h"
#include "engine/common/PipelineStages.h"
#include "engine/common/SentenceRetriever.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/entry/DefaultOptions.h"
#include "engine/ej/pipeline/DictionarySentenceEndWords.h"
#include "engine/ej/pipeline/EtoJTranslator.h"
#include "engine/ej/service/DecorePrefs.h"

namespace pennaro {

class SentenceOutcomeObserver;
class TranslationMemorySet;

// A stage in one place of the chain, owned by the chain or lent to it.
template <typename Stage>
class ChainStage {
public:
    Stage* get() const { return stage_; }
    Stage* operator->() const { return stage_; }
    void Own(std::unique_ptr<Stage> stage) {
        owned_ = std::move(stage);
        stage_ = owned_.get();
    }
    void Lend(Stage* stage) {
        owned_.reset();
        stage_ = stage;
    }
    bool Owned() const { return owned_ != nullptr; }

private:
    std::unique_ptr<Stage> owned_;
    Stage* stage_ = nullptr;
};

class BasicTranslator {
public:
    // `head` and `endStage` belong to the caller (the derived chain).
    BasicTranslator(Producer* head, TerminalConsumer* endStage, const DecorePrefs& prefs,
                    const CoreTables& tables);
    virtual ~BasicTranslator();
    BasicTranslator(const BasicTranslator&) = delete;
    BasicTranslator& operator=(const BasicTranslator&) = delete;

    // Links the stages on the first run, then pulls the end stage until it
    // has consumed everything. Stage exceptions reach the caller.
    void Run();
    // ApplyCoreOptions, then Run: for chains the engine runs directly.
    void RunWithOptions();

    // The sink calls this before every token pull, inside LinguisticCoreLock:
    // the translator's option flags, the digit converter's mode and the
    // core's process-wide fuzzy settings.
    virtual void ApplyCoreOptions();

    // Null puts a fresh owned stage back.
    void SetTranslator(EtoJTranslator* translator);
    void SetDigitConverter(DigitConverter* converter);
    void SetMeasureUnitSplitter(MeasureUnitSplitter* splitter);

    // What the host is told about each sentence; none by default.
    void SetOutcomeObserver(SentenceOutcomeObserver* observer);
    // The job's translation memories: by default a set of the chain's own
    // over the archives of the preferences (none when they name none).
    void SetTranslationMemory(TranslationMemorySet* memory);

    // Told of each rule file the preferences name that the chain could not
    // load (each path once); the chain translates on without it.
    using RuleFileWarning = std::function<void(const std::string& path)>;
    void SetRuleFileWarning(RuleFileWarning warning) { ruleFileWarning_ = std::move(warning); }

    EtoJTranslator* Translator() const { return translator_.get(); }
    DigitConverter* Digits() const { return digitConverter_.get(); }
    MeasureUnitSplitter* Splitter() const { return splitter_.get(); }
    bool Built() const { return built_; }
    unsigned LinkCount() const { return linkCount_; }

    TokenIdAllocator& Allocator() { return allocator_; }
    TokenTextTable& TextTable() { return textTable_; }
    SentenceTokensDatabase& SentenceTokens() { return sentenceTokens_; }
    std::set<std::uint32_t>& ListNumberPeriods() { return listNumberPeriods_; }
    AlignmentStore& Alignments() { return alignmentStore_; }
    MemoryMatchKinds& MemoryMatches() { return memoryMatchKinds_; }
    TranslationMemorySet* TranslationMemory() const { return memory_; }
    const TranslatorOptions& Options() const { return options_; }
    const SentenceFlags& Flags() const { return flags_; }
    const std::vector<Dictionary_EX>& Dictionaries() const { return dictionaries_; }

protected:
    virtual void Prepare() {}
    // Links the stages and answers the producer the end stage reads.
    virtual Producer* BuildChain();
    virtual Producer* AfterSource(Producer* producer) { return producer; }
    virtual Producer* BeforeSentenceEnd(Producer* producer) { return producer; }
    virtual Producer* BeforeTranslator(Producer* producer) { return producer; }
    virtual Producer* BeforeEndStage(Producer* producer) { return producer; }
    // The markup chains' annotator; none here.
    virtual Filter* Annotator() { return nullptr; }

    // A derived chain's own sentence-end stage (not owned); null puts the
    // owned sentence-end finder back.
    void SetSentenceEnd(EnglishSentenceEnder* stage);
    // The stage in that place now (the owned finder or a derived chain's).
    EnglishSentenceEnder& SentenceEndStage() { return *sentenceEnd_.get(); }
    LexTokenizer& WordTokenizer() { return *tokenizer_.get(); }
    // Links stage to producer and gives it the chain's allocator and texts.
    void Link(Filter& stage, Producer* producer);
    // Tells the rule-file warning of `path` unless it is empty or was told.
    void WarnUnloadedRuleFile(const std::string& path);

    Producer* head_;
    TerminalConsumer* endStage_;

private:
    std::vector<Dictionary_EX> dictionaries_;
    CoreTables tables_;
    DecorePrefs prefs_;
    bool built_ = false;
    unsigned linkCount_ = 0;
    TokenIdAllocator allocator_;
    TokenTextTable textTable_;
    SentenceTokensDatabase sentenceTokens_;
    std::set<std::uint32_t> listNumberPeriods_;
    AlignmentStore alignmentStore_;
    MemoryMatchKinds memoryMatchKinds_;
    std::unique_ptr<TranslationMemorySet> ownMemory_;
    TranslatorOptions options_;
    SentenceFlags flags_;
    DictionarySentenceEndWords sentenceEndWords_;
    SentenceOutcomeObserver* observer_ = nullptr;
    TranslationMemorySet* memory_ = nullptr;
    RuleFileWarning ruleFileWarning_;
    std::set<std::string> unloadedRuleFiles_;

    ChainStage<LexTokenizer> tokenizer_;
    ChainStage<EnglishSentenceEnder> sentenceEnd_;
    ChainStage<SentenceRetriever> retriever_;
    ChainStage<EtoJTranslator> translator_;
    ChainStage<DigitConverter> digitConverter_;
    ChainStage<MeasureUnitSplitter> splitter_;
};

}  // namespace pennaro
