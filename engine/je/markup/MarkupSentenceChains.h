#pragma once
// Two markup chains of the J-to-E engine that translate nothing:
//
//   SGMLEOSDetectorChain  the next sentence of a markup text as its plain
//                         text (tags, references and folded regions as
//                         written): input -> SGML tokenizer -> references ->
//                         HTML no-translate -> no-translate folding -> HTML
//                         sentence ender -> [sentence ender] -> state
//                         recorder -> grabber. Its user puts a sentence ender
//                         on HTMLSentenceEnderStage() and hands it to
//                         SetSentenceEnder.
//   ComputeMarkupState    the open elements at the end of a whole markup
//                         text, as the strings a start context holds, the
//                         state starting from `contextStrings`:
//                         input -> SGML tokenizer -> references -> state
//                         recorder -> end stage dropping every token.
//
// Scheme names as the translation chain takes them; scheme messages go to
// the error interface (may be null). A chain is built for one call; its
// input producer gets the chain's allocator and text table. Failures of the
// input and the stages are thrown.
#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/SentenceGrabbingConsumer.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/common/markup/HTMLNoTranslateFilter.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/HTMLSentenceEnder.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/HTMLStateRecorder.h"
#include "engine/common/markup/MarkupSchemeErrorReport.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/NoTranslateFilter.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "platform/com/Unknown.h"

namespace pennaro::je {

class SGMLEOSDetectorChain {
  public:
    SGMLEOSDetectorChain(Producer* input, std::string markupSchemeName, IDispatch* preferences,
                         IDispatch* errorInterface);
    SGMLEOSDetectorChain(const SGMLEOSDetectorChain&) = delete;
    SGMLEOSDetectorChain& operator=(const SGMLEOSDetectorChain&) = delete;

    // The stage a sentence ender reads from, and the place it goes.
    Producer* HTMLSentenceEnderStage() { return &htmlSentenceEnder_; }
    void SetSentenceEnder(Producer* ender) { stateRecorder_.SetProducer(ender); }

    // The text of the next sentence; "" at the end of the input (and for a
    // sentence without text).
    std::u16string GrabSentence();
    // The last grab met the end of the input.
    bool AtEnd() const { return !grabber_.SentenceEnded(); }

    TokenIdAllocator& TokenIds() { return tokenIds_; }
    TokenTextTable& TokenTexts() { return tokenTexts_; }
    IDispatch* Preferences() const { return preferences_; }
    IDispatch* ErrorInterface() const { return errorInterface_; }

  private:
    std::string markupSchemeName_;
    IDispatch* preferences_;
    IDispatch* errorInterface_;
    MarkupSchemeErrorReport errors_;
    SGMLMarkupTags markupTags_;
    TokenIdAllocator tokenIds_;
    TokenTextTable tokenTexts_;
    HTMLState htmlState_;
    CompoundTokenDatabase noTranslateTokens_;
    CompoundTokenDatabase compoundTokens_;
    SGMLTokenizer tokenizer_;
    HTMLRefSubstituter referenceSubstituter_;
    HTMLNoTranslateFilter htmlNoTranslate_;
    NoTranslateFilter noTranslate_;
    HTMLSentenceEnder htmlSentenceEnder_;
    HTMLStateRecorder stateRecorder_;
    SentenceGrabbingConsumer grabber_;
    bool schemeLoaded_ = false;
};

std::vector<std::u16string> ComputeMarkupState(Producer& input, const std::string& markupSchemeName,
                                               IDispatch* errorInterface,
                                               const std::vector<std::u16string>& contextStrings);
// ComputeMarkupState with the built-in HTML scheme.
std::vector<std::u16string> ComputeHTMLState(Producer& input, IDispatch* errorInterface,
                                             const std::vector<std::u16string>& contextStrings);

}  // namespace pennaro::je
