#pragma once
// The boundary of the automation methods of the dictionary services (both
// engines): work that throws a `long` HRESULT, runs out of memory or fails
// otherwise answers E_..., and no exception leaves the method; the answers
// those methods give (a text, a flag, a list of names); and, inside such
// work, the calls they make on other automation objects, whose failures are
// thrown as that `long` HRESULT.
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/StringListFromVariant.h"
#include "platform/com/AutomationText.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

namespace pennaro {

// The answer for work that failed with `failure`: a thrown `long` HRESULT
// itself, E_OUTOFMEMORY for a failed allocation, E_FAIL for anything else.
inline HRESULT AutomationCallResult(std::exception_ptr failure) noexcept {
    try {
        std::rethrow_exception(failure);
    } catch (long hr) {
        return static_cast<HRESULT>(hr);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

template <typename Work>
HRESULT RunAutomationCall(Work&& work) noexcept {
    try {
        work();
        return S_OK;
    } catch (...) {
        return AutomationCallResult(std::current_exception());
    }
}

// A new BSTR of `text` in `out`; E_POINTER for a null `out`.
inline HRESULT AnswerText(std::u16string_view text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = Bstr(text).Detach();
    return *out == nullptr ? E_OUTOFMEMORY : S_OK;
}

inline HRESULT AnswerFlag(bool flag, LONG* out) {
    if (out == nullptr) return E_POINTER;
    *out = flag ? 1 : 0;
    return S_OK;
}

// The names as VT_ARRAY | VT_BSTR, lower bound 0 (no elements for none);
// VT_EMPTY when they cannot be made.
inline HRESULT AnswerNames(const std::vector<std::u16string>& names, VARIANT* out) {
    if (out == nullptr) return E_POINTER;
    VariantInit(out);
    return RunAutomationCall([&] {
        VARIANT made;
        MakeBstrArrayVariant(names.data(), names.size(), &made);
        *out = made;
    });
}

// The text or list `work` produces, made inside the boundary.
template <typename Work>
HRESULT AnswerTextOf(BSTR* out, Work work) {
    if (out == nullptr) return E_POINTER;
    std::u16string text;
    const HRESULT hr = RunAutomationCall([&] { text = work(); });
    if (FAILED(hr)) return hr;
    return AnswerText(text, out);
}

template <typename Work>
HRESULT AnswerNamesOf(VARIANT* out, Work work) {
    if (out == nullptr) return E_POINTER;
    std::vector<std::u16string> names;
    const HRESULT hr = RunAutomationCall([&] { names = work(); });
    if (FAILED(hr)) return hr;
    return AnswerNames(names, out);
}

inline void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

// The text a getter `call(BSTR*)` leaves in its out argument (null: "").
template <typename Call>
std::u16string ReadText(Call call) {
    Bstr text;
    ThrowIfFailed(call(&text));
    return std::u16string(text.View());
}

// The strings of the list a getter `call(VARIANT*)` leaves (read as
// StringListFromVariant reads them).
template <typename Call>
std::vector<std::u16string> ReadNames(Call call) {
    Variant list;
    ThrowIfFailed(call(&list));
    return StringListFromVariant(list);
}

// The object's `Face`; E_NOINTERFACE, thrown, for a null object or one
// without it.
template <typename Face>
ComPtr<Face> RequiredFace(IUnknown* object) {
    ComPtr<Face> face;
    if (object == nullptr || FAILED(object->QueryInterface(IidOf<Face>(), face.AsOutVoid())) ||
        !face)
        throw static_cast<long>(E_NOINTERFACE);
    return face;
}

}  // namespace pennaro
