#pragma once
// End-of-sentence detectors: the front of a translation chain, up to and
// including its sentence-end stages, run over a character stream to find the
// first sentence there, so that a client cutting a document into sentences
// gets exactly the sentences a translation would make.
//
//   stream -> tokenizer -> splitter -> sentence end -> retriever ->
//   pass-through -> grabbing end stage
//
// The translator stage is in pass-through mode and never pulled. The end
// stage collects the text of the first sentence as the stream gave it and
// stops the run at its EndOfSentence (or at EOF or a UserCancel), so the
// stream is read only as far as the chain's look-ahead needs.
//
// EOSDetectorSGML puts the markup chain's stages in front of the sentence end
// (SGML tokenizer, character references, the no-translate filters and the
// HTML sentence ender, newlines not significant) and gives back references
// and folded regions as they were written. As the markup translation does,
// it ends the piece after a page's last sentence (end tags, line ends) as a
// sentence of its own.
//
// A detector is built for one search and destroyed after it; the callers hold
// the engine's interface lock. Stage and scanner failures are thrown.
#include <cstdint>
#include <string>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/PipelineStages.h"
#include "engine/common/SentenceEndScan.h"
#include "engine/common/SentenceGrabbingConsumer.h"
#include "engine/common/markup/HTMLNoTranslateFilter.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/HTMLSentenceEnder.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/NoTranslateFilter.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "engine/ej/pipeline/BasicTranslator.h"
#include "engine/ej/pipeline/SGMLZREJBTranslator.h"
#include "engine/common/markup/MarkupSchemeErrorReport.h"
#include "platform/com/Unknown.h"

namespace pennaro {

class EOSDetector : public BasicTranslator {
public:
    // Hands on the next token of its source unchanged: the translator's place.
    class PassThroughTranslator : public Filter {
    public:
        TokenId& Produce(TokenId& out) override { return out = Pull(); }
    };

    using SentenceGrabbingConsumer = pennaro::SentenceGrabbingConsumer;

    // `stream` belongs to the caller; it gets the chain's allocator and text
    // table. lineStart: whether the stream's next character starts a line.
    EOSDetector(Producer* stream, const DecorePrefs& prefs, const CoreTables& tables,
                bool lineStart);

    // Runs the chain (the core options applied first) and gives the text of
    // the first sentence it produces; empty when the stream has nothing left.
    void RunAndGrab(std::u16string& out);
    bool SentenceEnded() const { return grabber_.SentenceEnded(); }

protected:
    Producer* BeforeTranslator(Producer* producer) override;
    Producer* BeforeEndStage(Producer* producer) override;

    SentenceGrabbingConsumer& Grabber() { return grabber_; }

private:
    PassThroughTranslator passThrough_;
    SentenceGrabbingConsumer grabber_;
};

class EOSDetectorSGML : public EOSDetector {
public:
    // The markup scheme is read from `schemeLocation` (nothing for an empty
    // one); the reader's reports go to `errorInterface`, which may be null.
    EOSDetectorSGML(Producer* stream, const DecorePrefs& prefs, const CoreTables& tables,
                    std::string schemeLocation, IDispatch* errorInterface);

    const SGMLMarkupTags& MarkupTagTables() const { return markupTags_; }

protected:
    void Prepare() override;
    Producer* BuildChain() override;
    Producer* AfterSource(Producer* producer) override;
    Producer* BeforeSentenceEnd(Producer* producer) override;
    Producer* BeforeEndStage(Producer* producer) override;

private:
    SGMLMarkupTags markupTags_;
    CompoundTokenDatabase referenceTokens_;
    CompoundTokenDatabase noTranslateTokens_;
    MarkupSchemeErrorReport errors_;
    SGMLTokenizer sgmlTokenizer_;
    HTMLRefSubstituter referenceSubstituter_;
    HTMLNoTranslateFilter htmlNoTranslate_;
    NoTranslateFilter noTranslate_;
    HTMLSentenceEnder htmlSentenceEnder_;
    FinalSentenceEnd finalSentenceEnd_;
    std::string schemeLocation_;
    bool schemeLoaded_ = false;
};

// The text of the sentence that begins `start` characters into the stream
// (the stream's tokens counted by the lengths of their texts, or as `details`
// says), as the stream gave it; empty when the stream ends before it or has
// nothing there. The stream is read from where it stands: the skipped
// characters are consumed.
//   FindSentenceText      plain text; the skipped text tells whether the
//                         sentence starts a line.
//   FindSentenceTextHTML  HTML, with the built-in HTML scheme
//                         ("builtin://HTMLMarkup"); docTypeLocation unused.
//   FindSentenceTextSGML  SGML, with the scheme at docTypeLocation.
std::u16string FindSentenceText(Producer& stream, std::uint32_t start, const DecorePrefs& prefs,
                                const CoreTables& tables, FindDetails* details = nullptr);
std::u16string FindSentenceTextHTML(Producer& stream, const DecorePrefs& prefs,
                                    const std::string& docTypeLocation, std::uint32_t start,
                                    IDispatch* errorInterface, const CoreTables& tables,
                                    FindDetails* details = nullptr);
std::u16string FindSentenceTextSGML(Producer& stream, const DecorePrefs& prefs,
                                    const std::string& docTypeLocation, std::uint32_t start,
                                    IDispatch* errorInterface, const CoreTables& tables,
                                    FindDetails* details = nullptr);

}  // namespace pennaro
