#include "engine/ej/pipeline/EtoJAltTranslator.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/ej/core/SentenceAnalysis.h"

namespace pennaro {

EtoJAltTranslator::EtoJAltTranslator(const CoreTables& tables) : EtoJTranslator(tables, nullptr) {}

EtoJAltTranslator::~EtoJAltTranslator() {
    // The enumerator and the analysis go before the dictionary set they read.
    enumerator_.reset();
    analysis_.reset();
}

bool EtoJAltTranslator::HandleMarker(TokenId token, std::size_t offset) {
    return markers_.Handle(TokenTypeOf(token), offset);
}

void EtoJAltTranslator::Prepare() {
    alternativeCount_ = 0;
    sentence_ = CollectSentence();
    input_ = CoreInput{};
    const bool readable = sentence_.refusal == Refusal::None && PrepareCoreInput(sentence_, input_);
    const std::u16string text = JoinedSourceText(sentence_.ids, *TextTable());
    const bool keeps = readable && input_.keeps;
    coreText_ = keeps ? input_.kept.text : text;
    markers_.CloseAt(text.size());
    bounds_ = RestrictBoundsOf(markers_.Spans(), text, keeps ? &input_.kept : nullptr);
    if (!readable) return;

    dictionarySet_ = Path().BuildDictionarySet();
    budget_.emplace(EffortLimits());
    analysis_ = std::make_unique<SentenceAnalysis>(LinguisticOptions());
    analysis_->SetAnalysisMode(kAlternativeLimit);
    analysis_->sharedBudget = &*budget_;
    PrepareAnalysis(*analysis_, *dictionarySet_);
    const AnalysedSentence analysed = AnalyseCoreInput(*analysis_, *dictionarySet_, sentence_, input_);
    if (!analysed.Parsed()) return;

    Path().Rank(*analysis_);
    enumerator_ = std::make_unique<AlternativesEnumerator>(*analysis_);
    alternativeCount_ = enumerator_->Restrict(bounds_.start, bounds_.end) ? 1 : enumerator_->Count();
}

bool EtoJAltTranslator::GenerateAlternative(Result& result) {
    SentenceSource source = SourceOf(input_);
    source.isLong = sentence_.isLong;
    SentenceOutput output;
    if (!Path().Generate(*analysis_, source, output)) return false;
    SetCarriedContext(analysis_->domains.Exported());
    RestoreKeptText(output, input_);
    if (!producedTexts_.insert(output.text).second) return false;
    EmitResult(output.text, std::move(output.alignment), sentence_.ids, result);
    return true;
}

void EtoJAltTranslator::TranslateNextSentence() {
    if (alternativeCount_ < 0) Prepare();
    while (produced_ < alternativeCount_) {
        if (alternativeCount_ > 1) enumerator_->Select(produced_);
        ++produced_;
        Result result;
        if (!GenerateAlternative(result)) continue;
        const TokenId last = sentence_.ids.back();
        DeliverMessages();
        StoreAlignment(last, std::move(result.records));
        EmitLeadingBlanks(sentence_.ids);
        QueueAll(result.output);
        Queue(last);
        sent_ = true;
        return;
    }
    if (sent_) {
        Queue(Allocator()->NewToken(TokenType::Eof));
        return;
    }
    DeliverMessages();
    StoreAlignment(sentence_.ids.back(), {});
    QueueAll(sentence_.ids);
    sent_ = true;
}

}  // namespace pennaro
