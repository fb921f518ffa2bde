// Where the sentences of a caller's text end (ISentenceEndFinder3), found by
// the engine's own Japanese sentence-end detector (engine/je/sentences)
// without translating: the plain detector, or with HTML or SGML on the
// markup one with the scheme the preferences choose. The scans around it
// are shared by both engines (engine/common/SentenceEndScan.h).
//
// Positions count the caller's characters with every line break two (CR
// LF): the start as well as the ends, so an end handed back is the start of
// the next call. A start inside a line break is taken as the position after
// it. What the end of the text leaves after its last sentence (blanks, end
// tags) is no sentence: FindNextEnd gives the start back there and the
// timed scan stops.
#include <exception>
#include <functional>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/SentenceEndScan.h"
#include "engine/common/TokenIdAllocator.h"
#include "engine/common/TokenTextTable.h"
#include "engine/je/sentences/FirstSentence.h"
#include "engine/je/service/DivedezChainHelpers.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/wrapper/EngineErrorReport.h"

namespace pennaro::je {
namespace {

// The detector the preferences call for; without preferences, plain text.
class SentenceSearch {
  public:
    // Scheme messages go to errorInterface (may be null).
    SentenceSearch(IDispatch* preferences, IDispatch* errorInterface) : errorInterface_(errorInterface) {
        const PreferencesAccessor switches(preferences);
        html_ = switches.GetBoolPreference("HTML");
        markup_ = html_ || switches.GetBoolPreference("SGML");
        if (markup_) schemeURL_ = MarkupSchemeNameOf(preferences);
    }

    // The sentence `start` units into the stream, with fresh tables.
    std::u16string Find(Producer& stream, std::uint32_t start, FindDetails& details) const {
        TokenIdAllocator ids;
        TokenTextTable texts;
        std::u16string text;
        if (html_) {
            text = FirstHTMLSentenceText(stream, start, ids, texts, errorInterface_, &details);
        } else if (markup_) {
            text = FirstMarkupSentenceText(stream, schemeURL_, start, ids, texts, errorInterface_, &details);
        } else {
            text = FirstSentenceText(stream, start, ids, texts, &details);
        }
        // The stream must not keep the tables past this pass.
        stream.SetTokenIdAllocator(nullptr);
        stream.SetTokenTextTable(nullptr);
        return text;
    }

  private:
    IDispatch* errorInterface_;
    bool html_ = false;
    bool markup_ = false;
    std::string schemeURL_;
};

}  // namespace

HRESULT TranslationEngine::FindNextEnd(IDispatch* translationSource, UINT startFrom, IDispatch* errorInterface,
                                       UINT* sentenceEnd) {
    if (translationSource == nullptr) return E_INVALIDARG;
    if (sentenceEnd == nullptr) return E_POINTER;
    try {
        const SentenceSearch search(EnsurePreferences().Get(), errorInterface);
        *sentenceEnd = FindSentenceEndFrom(translationSource, startFrom,
                                           std::bind_front(&SentenceSearch::Find, &search));
        return S_OK;
    } catch (...) {
        return HandleEngineFailure(errorInterface, std::current_exception(), EngineMethod::FindNextEnd);
    }
}

HRESULT TranslationEngine::FindNextEndsTimed(IDispatch* translationSource, UINT startFrom, IDispatch* errorInterface,
                                             UINT millisec, VARIANT* sentenceEnds) {
    if (translationSource == nullptr) return E_INVALIDARG;
    if (sentenceEnds == nullptr) return E_POINTER;
    try {
        const SentenceSearch search(EnsurePreferences().Get(), errorInterface);
        const auto find = std::bind_front(&SentenceSearch::Find, &search);
        PutSentenceEnds(FindSentenceEndsWithin(translationSource, startFrom, millisec, find), sentenceEnds);
        return S_OK;
    } catch (...) {
        return HandleEngineFailure(errorInterface, std::current_exception(), EngineMethod::FindNextEndsTimed);
    }
}

}  // namespace pennaro::je
