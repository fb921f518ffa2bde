#pragma once
// The plain-text E-to-J chain: the caller's text read through its source
// object, translated by the basic chain and written to its sink object.
//
//   reader -> tokenizer -> splitter -> sentence end -> retriever ->
//   pre-edit -> translator -> digit converter -> POS retriever -> sink writer
//
// A source that offers IPOSSettingTranslationSource has split its text
// already: each sentence it returns ends exactly one sentence (the plain
// sentence ender in place of the English finder). Any other source is read
// in chunks and split by the finder; with sentencePerChunk each chunk's end
// also ends a sentence.
//
// Rule files named by the preferences that cannot be loaded are told to the
// rule-file warning (each path once) and the chain translates without them.
//
// Stop and CharactersDone may be called from any thread while Run runs on
// another; Stop makes the run end with UserCanceledException at its next
// source read or sink step.
#include <atomic>
#include <cstdint>

#include "engine/common/EnglishSentenceEnder.h"
#include "engine/common/POSRetriever.h"
#include "engine/ej/pipeline/BasicTranslator.h"
#include "engine/ej/pipeline/EtoJTranslator.h"
#include "engine/ej/pipeline/PreEditLengths.h"
#include "engine/ej/pipeline/PreEditProducer.h"
#include "engine/common/ProducerFromITranslationSource.h"
#include "engine/ej/pipeline/TerminalConsumerFromITranslationSink.h"
#include "platform/com/Unknown.h"

namespace pennaro {

class LocalPreferences;

class ZREJBTranslator : public BasicTranslator {
public:
    // `preferences` must outlive the chain; `progress` may be null. Throws
    // E_INVALIDARG for a sink object without either sink interface.
    ZREJBTranslator(const LocalPreferences& preferences, IUnknown* source, IUnknown* sink,
                    IUnknown* progress, const DecorePrefs& prefs, const CoreTables& tables,
                    RuleFileWarning ruleFileWarning = {});

    void Stop();
    bool Stopped() const { return stopped_.load(std::memory_order_relaxed); }
    // The input characters the sink has accounted for so far.
    std::int32_t CharactersDone() const { return sink_.CharactersDone(); }

    // Each chunk the source returns ends a sentence (the finder still splits
    // inside it). Set before the run.
    void SetSentencePerChunk(bool perChunk) { producer_.SetSentencePerChunk(perChunk); }

    const EJProducerFromITranslationSource& Reader() const { return producer_; }
    // Whether the sentence-end stage is the plain ender (the source splits).
    bool SourceSplitsSentences() const { return sourceSplits_; }
    const MessageReceiver& Messages() const { return messages_; }
    const SentencePOSSettings& POSSettings() const { return posSettings_; }
    // Whether the preferences' pre-edit rules are applied.
    bool PreEditing() const { return preEdit_.Active(); }

protected:
    Producer* BuildChain() override;
    Producer* BeforeTranslator(Producer* producer) override;
    Producer* BeforeEndStage(Producer* producer) override;

    TerminalConsumerFromITranslationSink& SinkWriter() { return sink_; }
    EJProducerFromITranslationSource& ReaderStage() { return producer_; }
    PreEditProducer& PreEditStage() { return preEdit_; }

private:
    const LocalPreferences& preferences_;
    EJProducerFromITranslationSource producer_;
    POSRetriever posRetriever_;
    PreEditLengths preEditLengths_;
    PreEditProducer preEdit_;
    TerminalConsumerFromITranslationSink sink_;
    MessageReceiver messages_;
    SentencePOSSettings posSettings_;
    std::atomic<bool> stopped_{false};
    EnglishSentenceEnder ender_;
    bool sourceSplits_ = false;
};

}  // namespace pennaro
