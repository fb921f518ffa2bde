#pragma once
// The first sentence at a character offset of a source, as the engine's
// sentence-end finder asks for it: cut by the Japanese sentence-end detector
// (EOSDetectorBase.h), with exactly the source's characters, so that the
// offset plus the text's length is where the sentence ends.
//
//   FirstSentenceText      plain text: the detector that ends at blank lines;
//   FirstMarkupSentence... markup (EOSDetectorSGML): SGML tokenizer,
//                          references, no-translate folding, the HTML
//                          sentence ender and the detector that does not end
//                          at line feeds; references and folded regions come
//                          back as the tokens the tokenizer made, so their
//                          texts are the source's own.
//
// The source is read from where it stands: tokens whose texts add up to
// less than `start` are skipped (a token that crosses the offset whole). The
// end of the source before the offset gives an empty result. With `details`,
// a line feed counts its lineFeedUnits in the skip, the units and characters
// skipped are told, and sentenceEnded says whether the text found ended with
// a sentence end (what the end of the input leaves after the last sentence,
// blanks and markup alone, does not). The caller makes
// a fresh allocator and text table for each call. Scanner, scheme and
// source failures are thrown.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/CompoundTokenDatabase.h"
#include "engine/common/PipelineStages.h"
#include "engine/common/SentenceEndScan.h"
#include "engine/common/markup/HTMLNoTranslateFilter.h"
#include "engine/common/markup/HTMLRefSubstituter.h"
#include "engine/common/markup/HTMLSentenceEnder.h"
#include "engine/common/markup/HTMLState.h"
#include "engine/common/markup/HTMLStateRecorder.h"
#include "engine/common/markup/MarkupSchemeErrorReport.h"
#include "engine/common/markup/MarkupTags.h"
#include "engine/common/markup/NoTranslateFilter.h"
#include "engine/common/markup/SGMLTokenizer.h"
#include "engine/je/sentences/EOSDetectorBase.h"
#include "platform/com/Unknown.h"

namespace pennaro::je {

std::u16string FirstSentenceText(Producer& source, std::uint32_t start, TokenIdAllocator& ids,
                                 TokenTextTable& texts, FindDetails* details = nullptr);
std::vector<TokenId> FirstMarkupSentenceTokens(Producer& source, const std::string& schemeURL, std::uint32_t start,
                                               TokenIdAllocator& ids, TokenTextTable& texts,
                                               IDispatch* errorInterface, FindDetails* details = nullptr);
std::vector<TokenId> FirstHTMLSentenceTokens(Producer& source, std::uint32_t start, TokenIdAllocator& ids,
                                             TokenTextTable& texts, IDispatch* errorInterface,
                                             FindDetails* details = nullptr);
std::u16string FirstMarkupSentenceText(Producer& source, const std::string& schemeURL, std::uint32_t start,
                                       TokenIdAllocator& ids, TokenTextTable& texts, IDispatch* errorInterface,
                                       FindDetails* details = nullptr);
std::u16string FirstHTMLSentenceText(Producer& source, std::uint32_t start, TokenIdAllocator& ids,
                                     TokenTextTable& texts, IDispatch* errorInterface,
                                     FindDetails* details = nullptr);

// The markup chain of one search.
class EOSDetectorSGML {
  public:
    // Collects the tokens up to an EOF, EndOfSentence or UserCancel (not
    // collected); a compound of either database as its components.
    class SentenceGrabbingConsumer : public TerminalConsumer {
      public:
        bool Consume() override;
        void SetReferenceDatabase(const CompoundTokenDatabase* database) { references_ = database; }
        void SetNoTranslateDatabase(const CompoundTokenDatabase* database) { noTranslate_ = database; }
        std::vector<TokenId>& Collected() { return collected_; }
        // The last collection stopped at an EndOfSentence.
        bool SentenceEnded() const { return sentenceEnded_; }

      private:
        std::vector<TokenId> collected_;
        bool sentenceEnded_ = false;
        const CompoundTokenDatabase* references_ = nullptr;
        const CompoundTokenDatabase* noTranslate_ = nullptr;
    };

    EOSDetectorSGML(std::string schemeURL, IDispatch* errorInterface, TokenIdAllocator& ids, TokenTextTable& texts,
                    Producer& source);
    EOSDetectorSGML(const EOSDetectorSGML&) = delete;
    EOSDetectorSGML& operator=(const EOSDetectorSGML&) = delete;

    std::vector<TokenId> NextSentence();
    bool SentenceEnded() const { return grabber_.SentenceEnded(); }

  private:
    std::string schemeURL_;
    MarkupSchemeErrorReport errors_;
    SGMLMarkupTags markupTags_;
    TokenIdAllocator& ids_;
    TokenTextTable& texts_;
    HTMLState htmlState_;
    CompoundTokenDatabase noTranslateTokens_;
    CompoundTokenDatabase referenceTokens_;
    SGMLTokenizer tokenizer_;
    HTMLRefSubstituter references_;
    HTMLNoTranslateFilter htmlNoTranslate_;
    NoTranslateFilter noTranslate_;
    HTMLSentenceEnder htmlSentenceEnder_;
    JSentenceEnderNoEndAtNewlines sentenceEnder_;
    HTMLStateRecorder stateRecorder_;
    SentenceGrabbingConsumer grabber_;
    bool schemeLoaded_ = false;
};

}  // namespace pennaro::je
