#include "engine/ej/pipeline/ZREJBTranslator.h"

#include "engine/ej/pipeline/PostEditRuleFile.h"
#include "engine/ej/service/LocalPreferences.h"
#include "platform/com/ComPtr.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro {
namespace {

bool OffersSentenceSource(IUnknown* source) {
    if (source == nullptr) return false;
    ComPtr<IPOSSettingTranslationSource> sentences;
    return SUCCEEDED(source->QueryInterface(IID_IPOSSettingTranslationSource,
                                            sentences.AsOutVoid())) &&
           sentences;
}

}  // namespace

ZREJBTranslator::ZREJBTranslator(const LocalPreferences& preferences, IUnknown* source,
                                 IUnknown* sink, IUnknown* progress, const DecorePrefs& prefs,
                                 const CoreTables& tables, RuleFileWarning ruleFileWarning)
    : BasicTranslator(&producer_, &sink_, prefs, tables),
      preferences_(preferences),
      producer_(source, &Allocator(), false),
      posRetriever_(&SentenceTokens(), &posSettings_),
      preEdit_(&SentenceTokens(), &preEditLengths_, prefs, tables),
      sink_(TerminalConsumerFromITranslationSink::TablesOf(preferences), sink, nullptr,
            &TextTable(), &producer_, progress, [this] { ApplyCoreOptions(); },
            &preEditLengths_) {
    SetRuleFileWarning(std::move(ruleFileWarning));
    sink_.SetWordRecords(&Alignments());
    sink_.SetSentenceTokens(&SentenceTokens());
    sink_.SetMatchKinds(&MemoryMatches());
    if (OffersSentenceSource(source)) {
        SetSentenceEnd(&ender_);
        producer_.SetSentencePerChunk(true);
        sourceSplits_ = true;
    }
    producer_.SetHandleEMailPrefixes(preferences_.HandlesInputEMailPrefixes());
    const std::string preEdit = preferences_.GetPreEditFile();
    if (!preEdit.empty() && !preEdit_.LoadRules(preEdit)) WarnUnloadedRuleFile(preEdit);
    const std::string postEdit = preferences_.GetPostEditFile();
    if (!postEdit.empty()) {
        if (auto rules = LoadPostEditRuleFile(postEdit)) {
            sink_.SetPostEditRules(std::move(rules));
        } else {
            WarnUnloadedRuleFile(postEdit);
        }
    }
}

void ZREJBTranslator::Stop() {
    stopped_.store(true, std::memory_order_relaxed);
    producer_.Cancel();
    sink_.Cancel();
}

Producer* ZREJBTranslator::BuildChain() {
    Producer* last = BasicTranslator::BuildChain();
    Translator()->SetMessageReceiver(&messages_);
    Translator()->SetPassThrough(false);
    return last;
}

Producer* ZREJBTranslator::BeforeTranslator(Producer* producer) {
    Link(preEdit_, BasicTranslator::BeforeTranslator(producer));
    return &preEdit_;
}

Producer* ZREJBTranslator::BeforeEndStage(Producer* producer) {
    Link(posRetriever_, producer);
    return &posRetriever_;
}

}  // namespace pennaro
