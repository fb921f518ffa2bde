#include "platform/com/Variant.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/com/Dispatch.h"
#include "platform/com/SafeArray.h"

namespace pennaro {

namespace {

bool IsBaseType(VARTYPE base) {
    switch (base) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I2:
        case VT_I4:
        case VT_R4:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_BSTR:
        case VT_DISPATCH:
        case VT_ERROR:
        case VT_BOOL:
        case VT_VARIANT:
        case VT_UNKNOWN:
        case VT_DECIMAL:
        case VT_I1:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_INT:
        case VT_UINT:
            return true;
        default:
            return false;
    }
}

BSTR CopyBstr(BSTR text, HRESULT* hr) {
    *hr = S_OK;
    if (text == nullptr) return nullptr;
    BSTR copy = SysAllocStringByteLen(reinterpret_cast<const char*>(text), SysStringByteLen(text));
    if (copy == nullptr) *hr = E_OUTOFMEMORY;
    return copy;
}

// Copies `src` (not by reference) into the empty `dest`.
HRESULT CopyValue(VARIANT* dest, const VARIANT& src) {
    VARIANT result = src;
    HRESULT hr = S_OK;
    if ((src.vt & VT_BYREF) == 0) {
        if (src.vt & VT_ARRAY) {
            hr = SafeArrayCopy(src.parray, &result.parray);
        } else if (src.vt == VT_BSTR) {
            result.bstrVal = CopyBstr(src.bstrVal, &hr);
        } else if (src.vt == VT_DISPATCH || src.vt == VT_UNKNOWN) {
            if (src.punkVal) src.punkVal->AddRef();
        }
    }
    if (FAILED(hr)) return hr;
    *dest = result;
    return S_OK;
}

// ---- Conversions between scalar types ----------------------------------

// A scalar value read from a source: an integer, or a real number.
struct Scalar {
    bool isReal = false;
    LONGLONG integer = 0;
    ULONGLONG unsignedInteger = 0;  // for VT_UI8 values above LLONG_MAX
    bool isLargeUnsigned = false;
    double real = 0;
};

bool IsIntegerType(VARTYPE vt) {
    switch (vt) {
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_I8:
        case VT_UI8:
            return true;
        default:
            return false;
    }
}

bool IsScalarType(VARTYPE vt) {
    return IsIntegerType(vt) || vt == VT_R4 || vt == VT_R8 || vt == VT_DATE || vt == VT_BOOL ||
           vt == VT_EMPTY;
}

Scalar ReadScalar(const VARIANT& v) {
    Scalar s;
    switch (v.vt) {
        case VT_EMPTY: s.integer = 0; break;
        case VT_I1: s.integer = v.cVal; break;
        case VT_UI1: s.integer = v.bVal; break;
        case VT_I2: s.integer = v.iVal; break;
        case VT_UI2: s.integer = v.uiVal; break;
        case VT_I4: s.integer = v.lVal; break;
        case VT_INT: s.integer = v.intVal; break;
        case VT_UI4: s.integer = v.ulVal; break;
        case VT_UINT: s.integer = v.uintVal; break;
        case VT_I8: s.integer = v.llVal; break;
        case VT_UI8:
            if (v.ullVal > static_cast<ULONGLONG>(std::numeric_limits<LONGLONG>::max())) {
                s.isLargeUnsigned = true;
                s.unsignedInteger = v.ullVal;
            } else {
                s.integer = static_cast<LONGLONG>(v.ullVal);
            }
            break;
        case VT_BOOL: s.integer = v.boolVal ? -1 : 0; break;
        case VT_R4: s.isReal = true; s.real = v.fltVal; break;
        case VT_R8: s.isReal = true; s.real = v.dblVal; break;
        case VT_DATE: s.isReal = true; s.real = v.date; break;
        default: break;
    }
    return s;
}

template <typename T>
HRESULT FitInteger(const Scalar& s, T* out) {
    if (s.isLargeUnsigned) {
        if (s.unsignedInteger > static_cast<ULONGLONG>(std::numeric_limits<T>::max())) {
            return DISP_E_OVERFLOW;
        }
        *out = static_cast<T>(s.unsignedInteger);
        return S_OK;
    }
    if (s.isReal) {
        if (!std::isfinite(s.real)) return DISP_E_OVERFLOW;
        // Halves round to the even neighbour.
        const double rounded = std::nearbyint(s.real);
        if (rounded < static_cast<double>(std::numeric_limits<T>::min()) ||
            rounded >= std::ldexp(1.0, std::numeric_limits<T>::digits) ) {
            return DISP_E_OVERFLOW;
        }
        *out = static_cast<T>(rounded);
        return S_OK;
    }
    if constexpr (std::is_unsigned_v<T>) {
        if (s.integer < 0 || static_cast<ULONGLONG>(s.integer) > std::numeric_limits<T>::max()) {
            return DISP_E_OVERFLOW;
        }
    } else {
        if (s.integer < std::numeric_limits<T>::min() || s.integer > std::numeric_limits<T>::max()) {
            return DISP_E_OVERFLOW;
        }
    }
    *out = static_cast<T>(s.integer);
    return S_OK;
}

double RealOf(const Scalar& s) {
    if (s.isReal) return s.real;
    if (s.isLargeUnsigned) return static_cast<double>(s.unsignedInteger);
    return static_cast<double>(s.integer);
}

bool IsZero(const Scalar& s) {
    return s.isReal ? s.real == 0 : (!s.isLargeUnsigned && s.integer == 0);
}

HRESULT WriteScalar(const Scalar& s, VARTYPE vt, VARIANT* out) {
    VARIANT r;
    r.vt = vt;
    HRESULT hr = S_OK;
    switch (vt) {
        case VT_I1: hr = FitInteger(s, &r.cVal); break;
        case VT_UI1: hr = FitInteger(s, &r.bVal); break;
        case VT_I2: hr = FitInteger(s, &r.iVal); break;
        case VT_UI2: hr = FitInteger(s, &r.uiVal); break;
        case VT_I4: hr = FitInteger(s, &r.lVal); break;
        case VT_INT: hr = FitInteger(s, &r.intVal); break;
        case VT_UI4: hr = FitInteger(s, &r.ulVal); break;
        case VT_UINT: hr = FitInteger(s, &r.uintVal); break;
        case VT_I8: hr = FitInteger(s, &r.llVal); break;
        case VT_UI8: hr = FitInteger(s, &r.ullVal); break;
        case VT_BOOL: r.boolVal = IsZero(s) ? VARIANT_FALSE : VARIANT_TRUE; break;
        case VT_R4: {
            const double d = RealOf(s);
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
                return DISP_E_OVERFLOW;
            }
            r.fltVal = static_cast<float>(d);
            break;
        }
        case VT_R8: r.dblVal = RealOf(s); break;
        case VT_DATE: r.date = RealOf(s); break;
        default: return DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr)) return hr;
    *out = r;
    return S_OK;
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string FormatReal(double value, int digits) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::general, digits)
                         .ptr;
    std::string text(buffer, end);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

std::string ScalarText(const VARIANT& v, USHORT flags) {
    if (v.vt == VT_BOOL && (flags & VARIANT_ALPHABOOL)) {
        return v.boolVal ? "True" : "False";
    }
    if (v.vt == VT_EMPTY) return "";
    if (v.vt == VT_R4) return FormatReal(v.fltVal, 7);
    if (v.vt == VT_R8) return FormatReal(v.dblVal, 15);
    const Scalar s = ReadScalar(v);
    return s.isLargeUnsigned ? std::to_string(s.unsignedInteger) : std::to_string(s.integer);
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c - 'A' + 'a');
        char d = b[i];
        if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
        if (c != static_cast<unsigned char>(d)) return false;
    }
    return true;
}

// Reads text as a number in the C locale: optional sign, digits with an
// optional fraction, optional exponent; spaces around it are allowed.
HRESULT ParseNumber(std::u16string_view text, Scalar* out) {
    auto isSpace = [](char16_t c) { return c == u' ' || c == u'\t'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    std::string narrow;
    for (char16_t c : text) {
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' ||
                             c == u'e' || c == u'E';
        if (!allowed) return DISP_E_TYPEMISMATCH;
        narrow.push_back(static_cast<char>(c));
    }
    std::string_view digits = narrow;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty()) return DISP_E_TYPEMISMATCH;
    const char* begin = digits.data();
    const char* end = begin + digits.size();
    LONGLONG integer = 0;
    auto [intEnd, intError] = std::from_chars(begin, end, integer);
    if (intError == std::errc() && intEnd == end) {
        out->integer = integer;
        return S_OK;
    }
    if (intError == std::errc::result_out_of_range && intEnd == end) {
        ULONGLONG large = 0;
        auto [uEnd, uError] = std::from_chars(begin, end, large);
        if (uError == std::errc() && uEnd == end) {
            out->isLargeUnsigned = true;
            out->unsignedInteger = large;
            return S_OK;
        }
    }
    double real = 0;
    auto [realEnd, realError] =
        std::from_chars(begin, end, real, std::chars_format::general);
    if (realEnd != end) return DISP_E_TYPEMISMATCH;
    if (realError == std::errc::result_out_of_range || !std::isfinite(real)) {
        return DISP_E_OVERFLOW;
    }
    if (realError != std::errc()) return DISP_E_TYPEMISMATCH;
    out->isReal = true;
    out->real = real;
    return S_OK;
}

HRESULT ConvertFromText(BSTR text, VARTYPE vt, VARIANT* out) {
    const std::u16string_view view = BstrView(text);
    if (vt == VT_BOOL) {
        std::u16string_view trimmed = view;
        while (!trimmed.empty() && trimmed.front() == u' ') trimmed.remove_prefix(1);
        while (!trimmed.empty() && trimmed.back() == u' ') trimmed.remove_suffix(1);
        if (EqualsIgnoringAsciiCase(trimmed, "true")) {
            out->vt = VT_BOOL;
            out->boolVal = VARIANT_TRUE;
            return S_OK;
        }
        if (EqualsIgnoringAsciiCase(trimmed, "false")) {
            out->vt = VT_BOOL;
            out->boolVal = VARIANT_FALSE;
            return S_OK;
        }
    }
    Scalar s;
    const HRESULT hr = ParseNumber(view, &s);
    if (FAILED(hr)) return hr;
    return WriteScalar(s, vt, out);
}

HRESULT Convert(const VARIANT& src, VARTYPE vt, USHORT flags, VARIANT* out);

// The value of an object: its DISPID_VALUE property.
HRESULT ConvertObject(const VARIANT& src, VARTYPE vt, USHORT flags, VARIANT* out) {
    if (flags & VARIANT_NOVALUEPROP) return DISP_E_TYPEMISMATCH;
    if (src.punkVal == nullptr) return DISP_E_TYPEMISMATCH;
    IDispatch* dispatch = nullptr;
    if (FAILED(src.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)))) {
        return DISP_E_TYPEMISMATCH;
    }
    DISPPARAMS none;
    Variant value;
    const HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT,
                                        DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    dispatch->Release();
    if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    return Convert(value, vt, flags | VARIANT_NOVALUEPROP, out);
}

HRESULT Convert(const VARIANT& src, VARTYPE vt, USHORT flags, VARIANT* out) {
    if (src.vt == vt) return CopyValue(out, src);
    if (vt == VT_EMPTY) {
        VariantInit(out);
        return S_OK;
    }
    if ((src.vt | vt) & VT_ARRAY) return DISP_E_TYPEMISMATCH;
    if (vt == VT_CY || vt == VT_DECIMAL || src.vt == VT_CY || src.vt == VT_DECIMAL) {
        return DISP_E_BADVARTYPE;
    }
    if (vt == VT_NULL) {
        if (src.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
        out->vt = VT_NULL;
        return S_OK;
    }
    if (src.vt == VT_NULL || src.vt == VT_ERROR || vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        if (src.vt != VT_UNKNOWN && src.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
        VARIANT r;
        r.vt = vt;
        r.punkVal = nullptr;
        if (src.punkVal != nullptr) {
            const IID& iid = vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown;
            const HRESULT hr = src.punkVal->QueryInterface(iid, reinterpret_cast<void**>(&r.punkVal));
            if (FAILED(hr)) return hr == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : hr;
        }
        *out = r;
        return S_OK;
    }
    if (src.vt == VT_UNKNOWN || src.vt == VT_DISPATCH) return ConvertObject(src, vt, flags, out);
    if (vt == VT_BSTR) {
        if (src.vt == VT_DATE) return DISP_E_TYPEMISMATCH;  // dates have no text form here
        if (!IsScalarType(src.vt)) return DISP_E_TYPEMISMATCH;
        const std::u16string text = Widen(ScalarText(src, flags));
        BSTR result = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (result == nullptr) return E_OUTOFMEMORY;
        out->vt = VT_BSTR;
        out->bstrVal = result;
        return S_OK;
    }
    if (src.vt == VT_BSTR) {
        if (vt == VT_DATE) return DISP_E_TYPEMISMATCH;
        return ConvertFromText(src.bstrVal, vt, out);
    }
    if (IsScalarType(src.vt) && IsScalarType(vt)) return WriteScalar(ReadScalar(src), vt, out);
    return DISP_E_TYPEMISMATCH;
}

}  // namespace

bool IsValidVariantType(VARTYPE vt) {
    const VARTYPE base = vt & VT_TYPEMASK;
    if ((vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) != 0) return false;
    if (!IsBaseType(base)) return false;
    const bool modified = (vt & (VT_ARRAY | VT_BYREF)) != 0;
    if (base == VT_VARIANT && !modified) return false;
    if ((base == VT_EMPTY || base == VT_NULL) && modified) return false;
    return true;
}

void VariantInit(VARIANT* v) {
    if (v == nullptr) return;
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->llVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
    if (v == nullptr) return E_INVALIDARG;
    if (!IsValidVariantType(v->vt)) return DISP_E_BADVARTYPE;
    if ((v->vt & VT_BYREF) == 0) {
        if (v->vt & VT_ARRAY) {
            const HRESULT hr = SafeArrayDestroy(v->parray);
            if (FAILED(hr)) return hr;
        } else if (v->vt == VT_BSTR) {
            SysFreeString(v->bstrVal);
        } else if (v->vt == VT_DISPATCH || v->vt == VT_UNKNOWN) {
            if (v->punkVal) v->punkVal->Release();
        }
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
    if (dest == nullptr || src == nullptr) return E_INVALIDARG;
    if (dest == src) return S_OK;
    if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
    VARIANT copy;
    HRESULT hr = CopyValue(&copy, *src);
    if (FAILED(hr)) return hr;
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *dest = copy;
    return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src) {
    if (dest == nullptr || src == nullptr) return E_INVALIDARG;
    if (!IsValidVariantType(src->vt)) return DISP_E_BADVARTYPE;
    if ((src->vt & VT_BYREF) == 0) return VariantCopy(dest, src);
    if (src->byref == nullptr) return E_INVALIDARG;
    const VARTYPE vt = src->vt & ~VT_BYREF;
    if (vt == VT_VARIANT) {
        const VARIANT* inner = src->pvarVal;
        if (inner->vt & VT_BYREF) return E_INVALIDARG;
        Variant copy;
        const HRESULT hr = VariantCopy(&copy, inner);
        if (FAILED(hr)) return hr;
        VariantClear(dest);
        copy.Detach(dest);
        return S_OK;
    }
    VARIANT value;
    value.vt = vt;
    if (vt & VT_ARRAY) {
        value.parray = *src->pparray;
    } else {
        switch (vt) {
            case VT_I1:
            case VT_UI1: value.bVal = *src->pbVal; break;
            case VT_I2:
            case VT_UI2:
            case VT_BOOL: value.iVal = *src->piVal; break;
            case VT_I4:
            case VT_UI4:
            case VT_INT:
            case VT_UINT:
            case VT_ERROR: value.lVal = *src->plVal; break;
            case VT_R4: value.fltVal = *src->pfltVal; break;
            case VT_I8:
            case VT_UI8:
            case VT_CY: value.llVal = *src->pllVal; break;
            case VT_R8:
            case VT_DATE: value.dblVal = *src->pdblVal; break;
            case VT_BSTR: value.bstrVal = *src->pbstrVal; break;
            case VT_DISPATCH:
            case VT_UNKNOWN: value.punkVal = *src->ppunkVal; break;
            default: return DISP_E_BADVARTYPE;
        }
    }
    VARIANT copy;
    const HRESULT hr = CopyValue(&copy, value);
    if (FAILED(hr)) return hr;
    if (dest != src) VariantClear(dest);
    *dest = copy;
    return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID, USHORT flags, VARTYPE vt) {
    if (dest == nullptr || src == nullptr) return E_INVALIDARG;
    if (!IsValidVariantType(vt) || (vt & VT_BYREF) || !IsValidVariantType(src->vt)) {
        return DISP_E_BADVARTYPE;
    }
    // Work on a copy of the value so that `dest` may be `src` and a failure
    // leaves both as they were.
    Variant value;
    HRESULT hr = VariantCopyInd(&value, src);
    if (FAILED(hr)) return hr;
    VARIANT result;
    hr = Convert(value, vt, flags, &result);
    if (FAILED(hr)) return hr;
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *dest = result;
    return S_OK;
}

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt) {
    return VariantChangeTypeEx(dest, src, LOCALE_USER_DEFAULT, flags, vt);
}

}  // namespace pennaro
