#include "engine/ej/server/SentenceEndFinding.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/entry/CoreData.h"
#include "engine/ej/pipeline/CharacterStreamSources.h"
#include "engine/ej/pipeline/EOSDetector.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/LocalPreferences.h"
#include "platform/com/HResult.h"
#include "platform/com/SafeArray.h"
#include "platform/sync/TickCount.h"

namespace pennaro {
namespace {

// Every line break the detectors give as LF is CR LF to the caller.
constexpr unsigned kLineFeedUnits = 2;

std::uint64_t CallerUnits(std::u16string_view text) {
    return text.size() + static_cast<std::uint64_t>(std::count(text.begin(), text.end(), u'\n'));
}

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

void PutEnds(const std::vector<UINT>& ends, VARIANT* out) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(ends.size()));
    if (array == nullptr) throw HRESULT{E_OUTOFMEMORY};
    if (!ends.empty()) {
        void* data = nullptr;
        const HRESULT hr = SafeArrayAccessData(array, &data);
        if (FAILED(hr)) {
            SafeArrayDestroy(array);
            throw hr;
        }
        std::copy(ends.begin(), ends.end(), static_cast<UINT*>(data));
        SafeArrayUnaccessData(array);
    }
    out->vt = VT_ARRAY | VT_UI4;
    out->parray = array;
}

}  // namespace

HRESULT FindNextSentenceEnd(const EnginePreferences& preferences, IDispatch* translationSource,
                            UINT startFrom, IDispatch* errorInterface, UINT* sentenceEnd) {
    if (translationSource == nullptr) return E_INVALIDARG;
    if (sentenceEnd == nullptr) return E_POINTER;
    LinguisticCoreLock::Hold hold;
    try {
        const SentenceSearch search(preferences(), errorInterface);
        MyStreamSrcWithNativeToNL stream(translationSource);
        FindDetails details{kLineFeedUnits};
        const std::u16string text = search.Find(stream, startFrom, details);
        *sentenceEnd = text.empty() || !details.sentenceEnded
                           ? startFrom
                           : static_cast<UINT>(details.unitsSkipped + CallerUnits(text));
        return S_OK;
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        return AutomationResultOf(std::current_exception());
    }
}

std::vector<UINT> FindSentenceEndsWithin(IUnknown* translationSource, UINT startFrom,
                                         UINT millisec, const OneSentenceFinder& find) {
    const DWORD started = GetTickCount();
    ResettableStreamSrcWithNativeToNL stream(translationSource);
    std::vector<UINT> ends;
    std::uint64_t position = startFrom;
    std::uint32_t skip = startFrom;
    for (;;) {
        // The text before the read position is kept only as far back as a
        // detector may have to read again.
        if (stream.ReadPosition() > 4000) stream.DiscardFront(2000);
        const std::size_t passStart = stream.ReadPosition();
        FindDetails details{kLineFeedUnits};
        std::u16string text = find(stream, skip, details);
        const std::size_t sentenceStart = passStart + details.charactersSkipped;
        if (skip != 0) position = details.unitsSkipped;
        // What the end of the text ends is no sentence: a translation does
        // not write it.
        if (!details.sentenceEnded) break;
        if (text.empty()) {
            // No sentence found where text is left: its next character
            // stands for one, so the scan always moves on.
            if (stream.HeldCharacters() <= sentenceStart) break;
            text.assign(1, stream.HeldCharacter(sentenceStart));
        }
        // What the detector read beyond the sentence is read again.
        stream.SetReadPosition(sentenceStart + text.size());
        position += CallerUnits(text);
        ends.push_back(static_cast<UINT>(position));
        skip = 0;
        // Elapsed time in unsigned arithmetic: right across the wrap of the
        // 32-bit tick count.
        if (static_cast<DWORD>(GetTickCount() - started) > millisec) break;
    }
    return ends;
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
        const std::vector<UINT> ends = FindSentenceEndsWithin(
            translationSource, startFrom, millisec,
            [&search](Producer& stream, std::uint32_t start, FindDetails& details) {
                return search.Find(stream, start, details);
            });
        PutEnds(ends, sentenceEnds);
        return S_OK;
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        return AutomationResultOf(std::current_exception());
    }
}

}  // namespace pennaro
