#include "engine/ej/pipeline/BasicTranslator.h"

#include "engine/common/EnglishSentenceEndFinder.h"
#include "engine/ej/core/FuzzySettings.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/pipeline/ArchiveTranslationMemory.h"
#include "engine/ej/service/TranslationOptions.h"

namespace pennaro {
namespace {

bool IsFuzzyThreshold(std::int32_t strength) {
    return strength == 50 || strength == 60 || strength == 70 || strength == 85;
}

}  // namespace

BasicTranslator::BasicTranslator(Producer* head, TerminalConsumer* endStage, const DecorePrefs& prefs,
                                 const CoreTables& tables)
    : head_(head),
      endStage_(endStage),
      dictionaries_(prefs.dictionaries),
      tables_(tables),
      prefs_(prefs),
      sentenceEndWords_(prefs.dictionaries, tables.morphology) {
    const DefaultTranslation translation = TranslationOptionsFrom(prefs);
    options_ = translation.options;
    flags_ = translation.flags;
    if (!prefs.archives.empty()) {
        ownMemory_ = std::make_unique<ArchiveTranslationMemory>(prefs);
        memory_ = ownMemory_.get();
    }
    tokenizer_.Own(std::make_unique<LexTokenizer>());
    sentenceEnd_.Own(std::make_unique<EnglishSentenceEndFinder>());
    retriever_.Own(std::make_unique<SentenceRetriever>());
    SetTranslator(nullptr);
    SetDigitConverter(nullptr);
    SetMeasureUnitSplitter(nullptr);
    built_ = false;
}

BasicTranslator::~BasicTranslator() = default;

void BasicTranslator::SetTranslator(EtoJTranslator* translator) {
    if (translator)
        translator_.Lend(translator);
    else
        translator_.Own(std::make_unique<EtoJTranslator>(tables_, memory_));
    translator_->SetOutcomeObserver(observer_);
    built_ = false;
}

void BasicTranslator::SetDigitConverter(DigitConverter* converter) {
    if (converter)
        digitConverter_.Lend(converter);
    else
        digitConverter_.Own(std::make_unique<DigitConverter>());
    built_ = false;
}

void BasicTranslator::SetMeasureUnitSplitter(MeasureUnitSplitter* splitter) {
    if (splitter)
        splitter_.Lend(splitter);
    else
        splitter_.Own(std::make_unique<MeasureUnitSplitter>());
    built_ = false;
}

void BasicTranslator::SetSentenceEnd(EnglishSentenceEnder* stage) {
    if (stage)
        sentenceEnd_.Lend(stage);
    else
        sentenceEnd_.Own(std::make_unique<EnglishSentenceEndFinder>());
    built_ = false;
}

void BasicTranslator::SetOutcomeObserver(SentenceOutcomeObserver* observer) {
    observer_ = observer;
    translator_->SetOutcomeObserver(observer);
}

void BasicTranslator::SetTranslationMemory(TranslationMemorySet* memory) {
    memory_ = memory;
    translator_->SetTranslationMemory(memory);
}

void BasicTranslator::Link(Filter& stage, Producer* producer) {
    stage.SetProducer(producer);
    stage.SetTokenIdAllocator(&allocator_);
    stage.SetTokenTextTable(&textTable_);
}

void BasicTranslator::WarnUnloadedRuleFile(const std::string& path) {
    if (path.empty() || !unloadedRuleFiles_.insert(path).second) return;
    if (ruleFileWarning_) ruleFileWarning_(path);
}

Producer* BasicTranslator::BuildChain() {
    head_->SetTokenIdAllocator(&allocator_);
    head_->SetTokenTextTable(&textTable_);
    Link(*tokenizer_.get(), AfterSource(head_));
    Link(*splitter_.get(), tokenizer_.get());

    EnglishSentenceEnder& sentenceEnd = *sentenceEnd_.get();
    Link(sentenceEnd, BeforeSentenceEnd(splitter_.get()));
    sentenceEnd.SetDictionaries(&sentenceEndWords_);
    const std::string& userSentenceEnds = prefs_.userSentenceEndFile;
    if (!userSentenceEnds.empty() && !sentenceEnd.SetUserSentenceEndFile(userSentenceEnds))
        WarnUnloadedRuleFile(userSentenceEnds);
    sentenceEnd.SetListNumberPeriods(&listNumberPeriods_);

    Link(*retriever_.get(), &sentenceEnd);
    retriever_->SetSentenceTokens(&sentenceTokens_);

    EtoJTranslator& translator = *translator_.get();
    Link(translator, BeforeTranslator(retriever_.get()));
    translator.SetDictionaries(dictionaries_);
    translator.SetSentenceTokens(&sentenceTokens_);
    translator.SetAlignmentReceiver(&alignmentStore_);
    translator.SetChainMap(&listNumberPeriods_);
    translator.SetMemoryMatchRecorder(&memoryMatchKinds_);
    translator.SetLinguisticOptions(options_);

    digitConverter_->SetProducer(&translator);
    digitConverter_->SetTokenTextTable(&textTable_);

    Producer* last = BeforeEndStage(digitConverter_.get());
    endStage_->SetProducer(last);
    ++linkCount_;
    return last;
}

void BasicTranslator::Run() {
    if (!built_) {
        BuildChain();
        built_ = true;
    }
    Prepare();
    while (endStage_->Consume()) {
    }
}

void BasicTranslator::RunWithOptions() {
    ApplyCoreOptions();
    Run();
}

void BasicTranslator::ApplyCoreOptions() {
    if (!translator_.get()) SetTranslator(nullptr);
    translator_->SetOptionFlags(flags_);
    digitConverter_->SetMode(options_.digitMode);
    LinguisticCoreLock::Hold hold;
    FuzzySettings& fuzzy = ProcessFuzzySettings();
    fuzzy.enabled = prefs_.moreFlags[1] != 0;
    fuzzy.anyFormality = prefs_.moreFlags[2] != 0;
    if (IsFuzzyThreshold(prefs_.fuzzyStrength)) fuzzy.threshold = prefs_.fuzzyStrength;
    fuzzy.mode = 4;
}

}  // namespace pennaro
