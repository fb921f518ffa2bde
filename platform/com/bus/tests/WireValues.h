/*
 * Decides whether two automation values are equal by walking them side by side. SameVariant
 * compares type codes first, then leaves text, objects and arrays to their own helpers; SameArray
 * goes back to SameVariant for arrays of variants, so nested values are followed down. Nothing is
 * converted on the way: a VT_I2 of 1 and a VT_I4 of 1 differ by their type code.
 */
#pragma once
// Deep comparison of automation values for wire tests: type codes, the bits
// of scalars, null against empty text, array shapes and elements, and object
// identity.
#include <cstring>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Core.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace pennaro::bus::testing {

// Declared ahead because SameVariant and SameArray call each other.
bool SameArray(SAFEARRAY* a, SAFEARRAY* b);

inline bool SameText(BSTR a, BSTR b) {
    if ((a == nullptr) != (b == nullptr)) return false;
    return BstrView(a) == BstrView(b);
}

// Pointers to two interfaces of one object may differ, so both sides are asked for IUnknown, which
// COM keeps the same for an object. Null equals only null.
inline bool SameObject(IUnknown* a, IUnknown* b) {
    if (a == nullptr || b == nullptr) return a == b;
    ComPtr<IUnknown> ia, ib;
    a->QueryInterface(IID_IUnknown, ia.AsOutVoid());
    b->QueryInterface(IID_IUnknown, ib.AsOutVoid());
    return ia.Get() == ib.Get();
}

inline bool SameVariant(const VARIANT& a, const VARIANT& b) {
    if (a.vt != b.vt) return false;
    if (a.vt & VT_ARRAY) return SameArray(a.parray, b.parray);
    switch (a.vt) {
        case VT_EMPTY:
        case VT_NULL:
            return true;
        case VT_BSTR:
            return SameText(a.bstrVal, b.bstrVal);
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return SameObject(a.punkVal, b.punkVal);
        default:
            // Taking a double by its bits makes a NaN equal to an identical NaN and keeps 0.0
            // apart from -0.0.
            return a.llVal == b.llVal || std::memcmp(&a.llVal, &b.llVal, 8) == 0;
    }
}

inline bool SameArray(SAFEARRAY* a, SAFEARRAY* b) {
    if (a == nullptr || b == nullptr) return a == b;
    VARTYPE va = VT_EMPTY, vb = VT_EMPTY;
    SafeArrayGetVartype(a, &va);
    SafeArrayGetVartype(b, &vb);
    if (va != vb || a->cDims != b->cDims) return false;
    for (UINT i = 0; i < a->cDims; ++i) {
        // Equal element counts are not enough: 2 by 3 and 3 by 2 both hold six.
        if (a->rgsabound[i].cElements != b->rgsabound[i].cElements ||
            a->rgsabound[i].lLbound != b->rgsabound[i].lLbound) {
            return false;
        }
    }
    const ULONGLONG count = SafeArrayElementCount(a);
    for (ULONGLONG i = 0; i < count; ++i) {
        const auto* ea = static_cast<const char*>(a->pvData) + i * a->cbElements;
        const auto* eb = static_cast<const char*>(b->pvData) + i * b->cbElements;
        bool same = true;
        if (va == VT_BSTR) {
            same = SameText(*reinterpret_cast<const BSTR*>(ea), *reinterpret_cast<const BSTR*>(eb));
        } else if (va == VT_VARIANT) {
            same = SameVariant(*reinterpret_cast<const VARIANT*>(ea), *reinterpret_cast<const VARIANT*>(eb));
        } else if (va == VT_DISPATCH || va == VT_UNKNOWN) {
            same = SameObject(*reinterpret_cast<IUnknown* const*>(ea), *reinterpret_cast<IUnknown* const*>(eb));
        } else {
            same = std::memcmp(ea, eb, a->cbElements) == 0;
        }
        if (!same) return false;
    }
    return true;
}

}  // namespace pennaro::bus::testing
