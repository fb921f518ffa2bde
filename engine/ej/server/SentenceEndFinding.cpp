#include "engine/ej/server/SentenceEndFinding.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/SentenceEndScan.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/EOSDetector.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/LocalPreferences.h"
#include "platform/com/HResult.h"

namespace pennaro {
namespace {

// The detector the preferences call for, over the program folder's tables.
class SentenceSearch {
public:
    SentenceSearch(const ComPtr<IDispatch>& preferencesObject, IDispatch* errorInterface)
        : errorInterface_(errorInterface) {
        if (!preferencesObject) throw HRESULT{E_FAIL};
        const LocalPreferences preferences(preferencesObject.Get(), errorInterface, false);
        prefs_ = preferences.GetDecorePrefs();
        html_ = preferences.IsHTML();
        sgml_ = !html_ && preferences.IsSGML();
        if (html_ || sgml_) docTypeLocation_ = preferences.GetSGMLDocTypeLocation();
        tables_ = ProgramFolderCoreTables();
    }

    // The sentence `start` units into the stream (see FindDetails).
    std::u16string Find(Producer& stream, std::uint32_t start, FindDetails& details) const {
        if (html_) {
            return FindSentenceTextHTML(stream, prefs_, docTypeLocation_, start, errorInterface_,
                                        *tables_, &details);
        }
        if (sgml_) {
            return FindSentenceTextSGML(stream, prefs_, docTypeLocation_, start, errorInterface_,
                                        *tables_, &details);
        }
        return FindSentenceText(stream, start, prefs_, *tables_, &details);
    }

private:
    IDispatch* errorInterface_;
    DecorePrefs prefs_;
    bool html_ = false;
    bool sgml_ = false;
    std::string docTypeLocation_;
    std::shared_ptr<const CoreTables> tables_;
};

}  // namespace

HRESULT FindNextSentenceEnd(const EnginePreferences& preferences, IDispatch* translationSource,
                            UINT startFrom, IDispatch* errorInterface, UINT* sentenceEnd) {
    if (translationSource == nullptr) return E_INVALIDARG;
    if (sentenceEnd == nullptr) return E_POINTER;
    LinguisticCoreLock::Hold hold;
    try {
        const SentenceSearch search(preferences(), errorInterface);
        *sentenceEnd = FindSentenceEndFrom(translationSource, startFrom,
                                           std::bind_front(&SentenceSearch::Find, &search));
        return S_OK;
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT FindNextSentenceEndsTimed(const EnginePreferences& preferences,
                                  IDispatch* translationSource, UINT startFrom,
                                  IDispatch* errorInterface, UINT millisec,
                                  VARIANT* sentenceEnds) {
    if (translationSource == nullptr) return E_INVALIDARG;
    if (sentenceEnds == nullptr) return E_POINTER;
    LinguisticCoreLock::Hold hold;
    try {
        const SentenceSearch search(preferences(), errorInterface);
        const auto find = std::bind_front(&SentenceSearch::Find, &search);
        PutSentenceEnds(FindSentenceEndsWithin(translationSource, startFrom, millisec, find), sentenceEnds);
        return S_OK;
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        return AutomationResultOf(std::current_exception());
    }
}

}  // namespace pennaro
