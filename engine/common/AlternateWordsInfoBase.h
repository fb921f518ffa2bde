#pragma once
// The part of an engine's alternate-words object (IAlternateWordsInfo2) that
// both engines' objects have alike: the count, the seven record getters,
// ISupportErrorInfo and the making of a filled object. What the records are
// and what a client may do with one (inflect, place, match, learn, enable)
// stays with each engine. An engine's object derives from it:
//
//   class AlternateWords : public CComObjectRootEx<CComMultiThreadModel>,
//                          public AlternateWordsInfoBase<AlternateWords> {
//       std::size_t AlternateCount() const;
//       AlternateWordFields AlternateFields(std::size_t index) const;  // index < AlternateCount()
//       // The other methods of IAlternateWordsInfo2.
//   };
//
// A getter answers E_POINTER for a null out pointer, then E_INVALIDARG for
// an idx outside 0 to count-1; a failure inside gives its automation result
// (AutomationCall.h).
#include <cstddef>
#include <exception>
#include <string_view>
#include <type_traits>

#include "engine/common/AutomationCall.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationEngineInterfaces.h"

namespace pennaro {

// One alternate as the getters answer it.
struct AlternateWordFields {
    std::u16string_view sourceText;
    std::u16string_view targetText;
    UINT sourcePOS = 0;
    UINT targetPOS = 0;
    UINT dictID = 0;
    UINT dictWordLen = 0;
    LONG enabled = 1;  // as GetEnabled answers it
};

// A new BSTR of `text` in `out`: E_OUTOFMEMORY when it cannot be had.
inline HRESULT PutAlternateText(BSTR* out, std::u16string_view text) {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

template <typename T>
class AlternateWordsInfoBase : public IDispatchImpl<T, IAlternateWordsInfo2>, public ISupportErrorInfo {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {InterfaceEntryOf<T, IAlternateWordsInfo2>(),
                                                 InterfaceEntryOf<T, IDispatch, IAlternateWordsInfo2>(),
                                                 InterfaceEntryOf<T, ISupportErrorInfo>(), InterfaceMapEnd()};
        return map;
    }

    // A new object (one reference, as IDispatch, in `result`) once
    // `fill(object)` has returned; throws what `fill` throws.
    template <typename Fill>
    static HRESULT CreateFilled(IDispatch** result, Fill&& fill) {
        if (result == nullptr) return E_POINTER;
        *result = nullptr;
        CComObject<T>* made = nullptr;
        const HRESULT hr = CComObject<T>::CreateInstance(&made);
        if (FAILED(hr)) return hr;
        ComPtr<IAlternateWordsInfo2> held(static_cast<IAlternateWordsInfo2*>(made));
        fill(static_cast<T&>(*made));
        return held->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result));
    }

    HRESULT get_count(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = static_cast<UINT>(Self().AlternateCount());
        return S_OK;
    }
    HRESULT GetSrcText(INT idx, BSTR* out) override { return Answer(idx, out, &AlternateWordFields::sourceText); }
    HRESULT GetTrgText(INT idx, BSTR* out) override { return Answer(idx, out, &AlternateWordFields::targetText); }
    HRESULT GetSrcPOS(INT idx, UINT* out) override { return Answer(idx, out, &AlternateWordFields::sourcePOS); }
    HRESULT GetTrgPOS(INT idx, UINT* out) override { return Answer(idx, out, &AlternateWordFields::targetPOS); }
    HRESULT GetDictID(INT idx, UINT* out) override { return Answer(idx, out, &AlternateWordFields::dictID); }
    HRESULT GetDictWordLen(INT idx, UINT* out) override {
        return Answer(idx, out, &AlternateWordFields::dictWordLen);
    }
    HRESULT GetEnabled(INT idx, LONG* out) override { return Answer(idx, out, &AlternateWordFields::enabled); }

    // ISupportErrorInfo: S_OK for IAlternateWordsInfo2 only.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == IID_IAlternateWordsInfo2 ? S_OK : S_FALSE;
    }

  private:
    T& Self() { return static_cast<T&>(*this); }

    // The field of alternate idx in `out` (a text as a new BSTR).
    template <typename Out, typename Field>
    HRESULT Answer(INT idx, Out* out, Field AlternateWordFields::*field) {
        if (out == nullptr) return E_POINTER;
        try {
            if (idx < 0 || static_cast<std::size_t>(idx) >= Self().AlternateCount()) return E_INVALIDARG;
            const AlternateWordFields fields = Self().AlternateFields(static_cast<std::size_t>(idx));
            if constexpr (std::is_same_v<Field, std::u16string_view>) {
                return PutAlternateText(out, fields.*field);
            } else {
                *out = fields.*field;
                return S_OK;
            }
        } catch (...) {
            return AutomationCallResult(std::current_exception());
        }
    }
};

}  // namespace pennaro
