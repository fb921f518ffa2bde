#include "engine/ej/pipeline/SGMLZREJBTranslator.h"

#include "engine/common/markup/MarkupSchemeReader.h"
#include "engine/ej/service/LocalPreferences.h"

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/TokenIdAllocator.h"

namespace pennaro {

SGMLZREJBTranslator::SGMLZREJBTranslator(const LocalPreferences& preferences,
                                         IDispatch* preferencesObject,
                                         const std::vector<std::u16string>& contextStrings,
                                         IUnknown* source, IUnknown* sink, IUnknown* progress,
                                         const DecorePrefs& prefs, const CoreTables& tables,
                                         IDispatch* errorInterface, RuleFileWarning ruleFileWarning)
    : ZREJBTranslator(preferences, source, sink, progress, prefs, tables,
                      std::move(ruleFileWarning)),
      htmlState_(&markupTags_, &TextTable(), &Allocator()),
      errors_(errorInterface),
      sgmlTokenizer_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      referenceSubstituter_(nullptr, &markupTags_, &Allocator(), &TextTable(), &referenceTokens_),
      htmlNoTranslate_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      noTranslate_(nullptr, &Allocator(), &noTranslateTokens_),
      htmlSentenceEnder_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      stateRecorder_(nullptr, &markupTags_, &Allocator(), &TextTable(), &htmlState_),
      charSetFilter_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      alignments_(&Alignments()),
      annotator_(nullptr, &markupTags_, &Allocator(), &TextTable(), &alignments_, &htmlState_),
      tagTranslator_(nullptr, &markupTags_, &Allocator(), &TextTable(), preferencesObject,
                     errorInterface),
      bodyStart_(nullptr, &markupTags_, &Allocator(), &TextTable()),
      expander_(nullptr, &Allocator(), &noTranslateTokens_),
      schemeLocation_(preferences.IsHTML() ? "builtin://HTMLMarkup"
                                           : preferences.GetSGMLDocTypeLocation()) {
    sgmlTokenizer_.SetMessages(&errors_);
    expander_.SetReferenceTokens(&referenceTokens_);
    SinkWriter().SetReferenceTokens(&referenceTokens_);
    SinkWriter().SetNoTranslateTokens(&noTranslateTokens_);
    PreEditStage().SetCompoundTokens(&referenceTokens_, &noTranslateTokens_);

    EnglishSentenceEnder& sentenceEnd = SentenceEndStage();
    sentenceEnd.SetNewlinesSignificant(false);
    sentenceEnd.SetMarkupTags(&markupTags_);

    // The state is started from the context strings with the scheme's tables
    // already in place, so that they are read as the page's markup is.
    LoadScheme();
    markupTags_.SetTokenTexts(&TextTable());
    htmlState_.Reset(contextStrings);

    bodyStart_.SetBaseURL(preferences.GetHTMLBaseURL());
    useHTMLSentenceEnder_ = !SourceSplitsSentences();
}

void SGMLZREJBTranslator::LoadScheme() {
    if (schemeLoaded_) return;
    schemeLoaded_ = true;
    if (schemeLocation_.empty()) return;
    MarkupSchemeReader().Load(markupTags_, schemeLocation_, &TextTable(), &errors_);
}

void SGMLZREJBTranslator::Prepare() {
    ZREJBTranslator::Prepare();
    LoadScheme();
}

Producer* SGMLZREJBTranslator::BuildChain() {
    Producer* last = ZREJBTranslator::BuildChain();
    WordTokenizer().SetCompoundDatabase(&referenceTokens_);
    Annotator()->SetOpenMarkup(htmlState_.GetCurrentOpenElements());
    return last;
}

Producer* SGMLZREJBTranslator::AfterSource(Producer* producer) {
    Link(sgmlTokenizer_, producer);
    Link(referenceSubstituter_, &sgmlTokenizer_);
    return &referenceSubstituter_;
}

Producer* SGMLZREJBTranslator::BeforeSentenceEnd(Producer* producer) {
    Link(htmlNoTranslate_, producer);
    Link(noTranslate_, &htmlNoTranslate_);
    if (!useHTMLSentenceEnder_) return &noTranslate_;
    Link(htmlSentenceEnder_, &noTranslate_);
    return &htmlSentenceEnder_;
}

Producer* SGMLZREJBTranslator::BeforeTranslator(Producer* producer) {
    Link(stateRecorder_, ZREJBTranslator::BeforeTranslator(producer));
    return &stateRecorder_;
}

Producer* SGMLZREJBTranslator::BeforeEndStage(Producer* producer) {
    Link(charSetFilter_, ZREJBTranslator::BeforeEndStage(producer));
    HTMLAnnotator& annotator = *Annotator();
    Link(annotator, &charSetFilter_);
    Link(tagTranslator_, &annotator);
    Link(bodyStart_, &tagTranslator_);
    Link(expander_, &bodyStart_);
    Link(finalSentenceEnd_, &expander_);
    return &finalSentenceEnd_;
}

}  // namespace pennaro
