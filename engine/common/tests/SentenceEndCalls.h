#pragma once
// Calls on an engine's sentence-end finder (ISentenceEndFinder3) and context
// producer shared by both engines' tests: the ends of a timed call (its
// VT_ARRAY | VT_UI4 result checked on the way), the ends one FindNextEnd at
// a time, the time budget on a test tick clock right across its wrap, and
// the strings of a translation context.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/com/Bstr.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"
#include "platform/sync/TickCount.h"

namespace pennaro::testing {

using SentenceEnds = std::vector<UINT>;

// Its chunks one per read, then "" for good; every read moves the tick
// clock on by msPerRead.
class PENNARO_MODULE_LOCAL ClockedSource : public CComObjectRootEx<CComMultiThreadModel>,
                                           public IDispatchImpl<ClockedSource, ITranslationSource> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<ClockedSource, ITranslationSource>(),
                                                 InterfaceEntryOf<ClockedSource, IDispatch, ITranslationSource>(),
                                                 InterfaceMapEnd()};
        return map;
    }
    HRESULT ReadCharacters(BSTR* data) override {
        if (clock != nullptr) clock->Advance(msPerRead);
        const std::u16string chunk = chunks.empty() ? std::u16string() : chunks.front();
        if (!chunks.empty()) chunks.pop_front();
        *data = SysAllocStringLen(chunk.data(), static_cast<UINT>(chunk.size()));
        return S_OK;
    }

    std::deque<std::u16string> chunks;
    ManualTickClock* clock = nullptr;
    std::uint64_t msPerRead = 0;
};

// The ends FindNextEndsTimed gives from startFrom on.
inline SentenceEnds TimedEnds(ISentenceEndFinder3* finder, IDispatch* source, UINT startFrom, UINT millisec,
                              IDispatch* errors = nullptr) {
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(finder->FindNextEndsTimed(source, startFrom, errors, millisec, &out), S_OK);
    EXPECT_EQ(out.vt, VT_ARRAY | VT_UI4);
    SentenceEnds ends;
    if (out.vt == (VT_ARRAY | VT_UI4)) {
        EXPECT_EQ(SafeArrayGetDim(out.parray), 1u);
        LONG lower = -1;
        EXPECT_EQ(SafeArrayGetLBound(out.parray, 1, &lower), S_OK);
        EXPECT_EQ(lower, 0);
        const ULONG count = SafeArrayElementCount(out.parray);
        for (LONG i = 0; i < static_cast<LONG>(count); ++i) {
            UINT value = 0;
            EXPECT_EQ(SafeArrayGetElement(out.parray, &i, &value), S_OK);
            ends.push_back(value);
        }
    }
    VariantClear(&out);
    return ends;
}

// The end FindNextEnd gives from startFrom.
inline UINT NextEnd(ISentenceEndFinder3* finder, IDispatch* source, UINT startFrom, IDispatch* errors = nullptr) {
    UINT end = 0xDEADBEEF;
    EXPECT_EQ(finder->FindNextEnd(source, startFrom, errors, &end), S_OK);
    return end;
}

// The ends FindNextEnd gives from startFrom on, each call over a fresh
// source (makeSource(), an object with ITranslationSource) from the end
// before, until an end is its start.
template <typename MakeSource>
SentenceEnds EndByEnd(ISentenceEndFinder3* finder, UINT startFrom, MakeSource makeSource,
                      IDispatch* errors = nullptr) {
    SentenceEnds ends;
    for (UINT at = startFrom;;) {
        const auto source = makeSource();
        const UINT end = NextEnd(finder, static_cast<ITranslationSource*>(source.Get()), at, errors);
        if (end == at || ends.size() > 200) return ends;
        ends.push_back(at = end);
    }
}

// The timed ends of the chunks (each read of them taking 10 ms on a test
// clock) within a budget: no budget still gives the first end or more, a
// larger one more, an ample one `all`; and the same just before the 32-bit
// tick count wraps, where a budget must neither stop at once nor run on.
inline void ExpectTheBudgetOnTheTickClock(ISentenceEndFinder3* finder, const std::vector<std::u16string>& chunks,
                                          const SentenceEnds& all) {
    auto run = [&](std::uint64_t clockStart, UINT budget) {
        ManualTickClock clock(clockStart);
        const ScopedTickClock use(clock);
        const auto source = MakeObject<ClockedSource>();
        source->chunks.assign(chunks.begin(), chunks.end());
        source->clock = &clock;
        source->msPerRead = 10;
        return TimedEnds(finder, static_cast<ITranslationSource*>(source.Get()), 0, budget);
    };
    EXPECT_EQ(run(1000, 100000), all);
    const SentenceEnds none = run(1000, 0);
    ASSERT_GE(none.size(), 1u);
    EXPECT_LT(none.size(), all.size());
    EXPECT_EQ(none, SentenceEnds(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(none.size())));
    const SentenceEnds some = run(1000, 35);
    EXPECT_GT(some.size(), none.size());
    EXPECT_LT(some.size(), all.size());
    for (std::uint64_t nearWrap : {0xFFFFFFF0ull, 0xFFFFFFFFull, 0x1FFFFFFE0ull}) {
        EXPECT_EQ(run(nearWrap, 35), some) << nearWrap;
        EXPECT_EQ(run(nearWrap, 0), none) << nearWrap;
        EXPECT_EQ(run(nearWrap, 100000), all) << nearWrap;
    }
}

// The strings of a translation context (its IStringArrayTranslationContext);
// asking past the last is refused.
inline std::vector<std::u16string> ContextStringsOf(IDispatch* context) {
    std::vector<std::u16string> strings;
    ComPtr<IStringArrayTranslationContext> array;
    EXPECT_EQ(context->QueryInterface(IID_IStringArrayTranslationContext, array.AsOutVoid()), S_OK);
    if (!array) return strings;
    UINT count = 0;
    EXPECT_EQ(array->GetStringCount(&count), S_OK);
    for (UINT i = 0; i < count; ++i) {
        Bstr text;
        EXPECT_EQ(array->GetString(i, &text), S_OK);
        strings.emplace_back(text.View());
    }
    Bstr past;
    EXPECT_EQ(array->GetString(count, &past), E_INVALIDARG);
    return strings;
}

}  // namespace pennaro::testing
