#include "engine/common/SentenceEndScan.h"

#include <algorithm>

#include "engine/common/CharacterStreamSources.h"
#include "platform/com/HResult.h"
#include "platform/com/SafeArray.h"
#include "platform/sync/TickCount.h"

namespace pennaro {

std::uint64_t CallerUnits(std::u16string_view text) {
    return text.size() + static_cast<std::uint64_t>(std::count(text.begin(), text.end(), u'\n')) *
                             (kCallerLineFeedUnits - 1);
}

UINT FindSentenceEndFrom(IUnknown* translationSource, UINT startFrom, const OneSentenceFinder& find) {
    MyStreamSrcWithNativeToNL stream(translationSource);
    FindDetails details{kCallerLineFeedUnits};
    const std::u16string text = find(stream, startFrom, details);
    if (text.empty() || !details.sentenceEnded) return startFrom;
    return static_cast<UINT>(details.unitsSkipped + CallerUnits(text));
}

std::vector<UINT> FindSentenceEndsWithin(IUnknown* translationSource, UINT startFrom, UINT millisec,
                                         const OneSentenceFinder& find) {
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
        FindDetails details{kCallerLineFeedUnits};
        std::u16string text = find(stream, skip, details);
        const std::size_t sentenceStart = passStart + details.charactersSkipped;
        if (skip != 0) position = details.unitsSkipped;
        if (!details.sentenceEnded) break;
        if (text.empty()) {
            if (stream.HeldCharacters() <= sentenceStart) break;
            text.assign(1, stream.HeldCharacter(sentenceStart));
        }
        // What the detector read beyond the sentence is read again.
        stream.SetReadPosition(sentenceStart + text.size());
        position += CallerUnits(text);
        ends.push_back(static_cast<UINT>(position));
        skip = 0;
        // Elapsed time, not start + budget against now: right across the
        // wrap of the 32-bit tick count.
        if (static_cast<DWORD>(GetTickCount() - started) > millisec) break;
    }
    return ends;
}

void PutSentenceEnds(const std::vector<UINT>& ends, VARIANT* out) {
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

}  // namespace pennaro
