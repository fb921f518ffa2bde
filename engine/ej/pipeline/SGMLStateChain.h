#pragma once
// The markup state at the end of a piece of an HTML or SGML page, for the
// piece after it: the page's text runs through the source half of the
// markup translation chain (SGML tokenizer, references, word tokenizer,
// no-translate folding, the HTML and English sentence ends, the sentence
// retriever) into the element state recorder, whose state starts from the
// context the piece itself started in. Nothing is translated: the
// translator is never pulled, and the end stage drops every token.
//
//   BuildHTMLContext  with the built-in HTML scheme (the document type
//                     location is not used).
//   BuildSGMLContext  with the scheme at the document type location (none
//                     for an empty one: the tables stay empty).
// Both read the whole stream and give the open markup at its end as the
// strings a start context holds (those the translation chain takes as its
// context). Scheme reports go to `errorInterface` (may be null); stage and
// stream failures are thrown.
#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/markup/HTMLNoTranslateFilter.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/HTMLSentenceEnder.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/HTMLStateRecorder.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/NoTranslateFilter.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "engine/ej/pipeline/BasicTranslator.h"
#include "engine/common/markup/MarkupSchemeErrorReport.h"
#include "platform/com/Unknown.h"

namespace pennaro {

class SGMLStateChain : public BasicTranslator {
public:
    // Reads and drops one token per step; ends at EOF.
    class NullConsumer : public TerminalConsumer {
    public:
        bool Consume() override;
    };
    // Hands on the next token of its source unchanged: the translator's place.
    class PassThroughTranslator : public Filter {
    public:
        TokenId& Produce(TokenId& out) override { return out = Pull(); }
    };

    // `stream` belongs to the caller. The scheme at `markupLocation` (none for
    // an empty one) is read before the state starts from `startContext`.
    SGMLStateChain(Producer* stream, const DecorePrefs& prefs, const CoreTables& tables,
                   std::string markupLocation, IDispatch* errorInterface,
                   const std::vector<std::u16string>& startContext);

    // Runs the whole stream through (core options applied first).
    void RunToEnd() { RunWithOptions(); }
    // The open elements' start tags at the end. Empty markup the state keeps
    // as current (declarations, comments, empty elements) is no element the
    // next piece stands in, and a translation started from it would write it
    // again.
    std::vector<std::u16string> EndContext() const;

protected:
    Producer* BuildChain() override;
    Producer* AfterSource(Producer* producer) override;
    Producer* BeforeSentenceEnd(Producer* producer) override;
    Producer* BeforeTranslator(Producer* producer) override;
    Producer* BeforeEndStage(Producer* producer) override;

private:
    SGMLMarkupTags markupTags_;
    MarkupSchemeErrorReport errors_;
    HTMLState htmlState_;
    CompoundTokenDatabase noTranslateTokens_;
    CompoundTokenDatabase referenceTokens_;
    SGMLTokenizer sgmlTokenizer_;
    HTMLRefSubstituter referenceSubstituter_;
    HTMLNoTranslateFilter htmlNoTranslate_;
    NoTranslateFilter noTranslate_;
    HTMLSentenceEnder htmlSentenceEnder_;
    HTMLStateRecorder stateRecorder_;
    NullConsumer nullConsumer_;
    PassThroughTranslator passThrough_;
};

std::vector<std::u16string> BuildHTMLContext(Producer& stream, const DecorePrefs& prefs,
                                             const std::string& docTypeLocation,
                                             IDispatch* errorInterface,
                                             const std::vector<std::u16string>& startContext,
                                             const CoreTables& tables);
std::vector<std::u16string> BuildSGMLContext(Producer& stream, const DecorePrefs& prefs,
                                             const std::string& docTypeLocation,
                                             IDispatch* errorInterface,
                                             const std::vector<std::u16string>& startContext,
                                             const CoreTables& tables);

}  // namespace pennaro
