#pragma once
// The E-to-J chain for HTML and SGML pages: the plain chain with the markup
// stages at its hooks, so a page comes out with its markup and its text
// translated.
//
//   reader -> SGML tokenizer -> references -> tokenizer -> splitter ->
//   HTML no-translate -> no-translate folding -> HTML sentence ender ->
//   sentence end -> retriever -> state recorder -> translator ->
//   digit converter -> POS retriever -> character references -> annotator ->
//   tag text translator -> body start -> no-translate expander ->
//   final sentence end -> sink writer
//
// The markup scheme is the built-in HTML one when the preferences set HTML,
// otherwise the catalog's scheme of the SGML document type (an empty
// location leaves the tables empty). Newlines do not end sentences here
// (PRE, SCRIPT and STYLE aside). The context strings (the open markup the
// caller's text starts inside, such as "<HTML>", "<BODY>", "<B>") start the
// page's element state, and the annotator puts the first sentence's words
// inside those elements. The page's address (HTMLBaseURL) goes into a BASE
// element. A source that splits its own sentences gets no HTML sentence
// ender. Scheme and tokenizer messages go to the caller's error interface.
#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/FinalSentenceEnd.h"
#include "engine/common/markup/HTMLAnnotator.h"
#include "engine/common/markup/HTMLCharSetFilter.h"
#include "engine/common/markup/HTMLNoTranslateFilter.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/HTMLSentenceEnder.h"
#include "engine/common/markup/HTMLStartOfBodyFilter.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/HTMLStateRecorder.h"
#include "engine/common/markup/HTMLTagTranslator.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/NoTranslateFilter.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "engine/ej/pipeline/CoreWordAlignments.h"
#include "engine/ej/pipeline/ZREJBTranslator.h"
#include "engine/common/markup/MarkupSchemeErrorReport.h"

namespace pennaro {

class SGMLZREJBTranslator : public ZREJBTranslator {
public:
    // `preferencesObject` and `errorInterface` may be null; the chain holds a
    // reference on each for its life.
    SGMLZREJBTranslator(const LocalPreferences& preferences, IDispatch* preferencesObject,
                        const std::vector<std::u16string>& contextStrings, IUnknown* source,
                        IUnknown* sink, IUnknown* progress, const DecorePrefs& prefs,
                        const CoreTables& tables, IDispatch* errorInterface,
                        RuleFileWarning ruleFileWarning = {});

    // Where the markup scheme was read from ("" when there is none).
    const std::string& SchemeLocation() const { return schemeLocation_; }
    const SGMLMarkupTags& MarkupTagTables() const { return markupTags_; }
    bool UsesHTMLSentenceEnder() const { return useHTMLSentenceEnder_; }
    const HTMLState& State() const { return htmlState_; }
    const HTMLStartOfBodyFilter& BodyStart() const { return bodyStart_; }

protected:
    void Prepare() override;
    Producer* BuildChain() override;
    Producer* AfterSource(Producer* producer) override;
    Producer* BeforeSentenceEnd(Producer* producer) override;
    Producer* BeforeTranslator(Producer* producer) override;
    Producer* BeforeEndStage(Producer* producer) override;
    // The chain's annotator (the alternate chain puts its own in place).
    HTMLAnnotator* Annotator() override { return &annotator_; }

    SGMLMarkupTags& Tags() { return markupTags_; }
    CoreWordAlignments& WordAlignments() { return alignments_; }
    HTMLState& MarkupState() { return htmlState_; }

private:
    void LoadScheme();

    SGMLMarkupTags markupTags_;
    HTMLState htmlState_;
    CompoundTokenDatabase noTranslateTokens_;
    CompoundTokenDatabase referenceTokens_;
    MarkupSchemeErrorReport errors_;
    SGMLTokenizer sgmlTokenizer_;
    HTMLRefSubstituter referenceSubstituter_;
    HTMLNoTranslateFilter htmlNoTranslate_;
    NoTranslateFilter noTranslate_;
    HTMLSentenceEnder htmlSentenceEnder_;
    HTMLStateRecorder stateRecorder_;
    HTMLCharSetFilter charSetFilter_;
    CoreWordAlignments alignments_;
    HTMLAnnotator annotator_;
    HTMLTagTranslator_EX tagTranslator_;
    HTMLStartOfBodyFilter bodyStart_;
    NoTranslateExpander expander_;
    FinalSentenceEnd finalSentenceEnd_;
    std::string schemeLocation_;
    bool schemeLoaded_ = false;
    bool useHTMLSentenceEnder_ = true;
};

}  // namespace pennaro
