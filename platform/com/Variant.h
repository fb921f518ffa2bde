#pragma once
// Self-describing values of the automation calls: a type code and the value.
// A VARIANT owns what it holds (a BSTR, an array, an interface reference)
// unless VT_BYREF is set, in which case it points at storage owned elsewhere.
#include "platform/com/AutomationTypes.h"
#include "platform/com/Bstr.h"

namespace pennaro {

struct IDispatch;
struct IUnknown;
struct SAFEARRAY;
struct VARIANT;

struct VARIANT {
    VARTYPE vt = VT_EMPTY;
    WORD wReserved1 = 0;
    WORD wReserved2 = 0;
    WORD wReserved3 = 0;
    union {
        LONGLONG llVal = 0;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        FLOAT fltVal;
        DOUBLE dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        CHAR cVal;
        USHORT uiVal;
        ULONG ulVal;
        ULONGLONG ullVal;
        INT intVal;
        UINT uintVal;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        LONGLONG* pllVal;
        FLOAT* pfltVal;
        DOUBLE* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        IDispatch** ppdispVal;
        SAFEARRAY** pparray;
        VARIANT* pvarVal;
        CHAR* pcVal;
        USHORT* puiVal;
        ULONG* pulVal;
        ULONGLONG* pullVal;
        INT* pintVal;
        UINT* puintVal;
        void* byref;
    };
};
using VARIANTARG = VARIANT;

// VariantChangeType(Ex) flags.
inline constexpr USHORT VARIANT_NOVALUEPROP = 0x01;  // objects are not asked for their value
inline constexpr USHORT VARIANT_ALPHABOOL = 0x02;    // VT_BOOL to text as "True"/"False"
inline constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
inline constexpr USHORT VARIANT_LOCALBOOL = 0x10;

// Whether `vt` is a type a VARIANT may hold (with VT_ARRAY and VT_BYREF).
bool IsValidVariantType(VARTYPE vt);

void VariantInit(VARIANT* v);
// Frees what the VARIANT owns; VT_EMPTY afterwards. DISP_E_BADVARTYPE for an
// unknown type (the VARIANT is left as it is).
HRESULT VariantClear(VARIANT* v);
// Clears `dest`, then copies: BSTRs and arrays deeply (a null BSTR stays
// null), interfaces with a new reference, VT_BYREF values as the reference.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// As VariantCopy, but a VT_BYREF source is copied as the value it points at.
HRESULT VariantCopyInd(VARIANT* dest, const VARIANT* src);
// Converts `src` to `vt` into `dest` (which may be `src`). On failure `dest`
// is left as it was. DISP_E_TYPEMISMATCH for a conversion that does not
// exist or text that is no number, DISP_E_OVERFLOW for a value out of
// range, DISP_E_BADVARTYPE for an unknown type. Numbers become text in the C
// locale; VT_BOOL becomes "-1"/"0", or "True"/"False" with VARIANT_ALPHABOOL.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID lcid, USHORT flags,
                            VARTYPE vt);

// Owns one VARIANT and clears it when it goes.
class Variant : public VARIANT {
public:
    Variant() = default;
    explicit Variant(LONG value) {
        vt = VT_I4;
        lVal = value;
    }
    explicit Variant(std::u16string_view text) {
        vt = VT_BSTR;
        bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    Variant(const Variant& other) : VARIANT() { VariantCopy(this, &other); }
    Variant(const VARIANT& other) : VARIANT() { VariantCopy(this, &other); }
    ~Variant() { VariantClear(this); }
    Variant& operator=(const Variant& other) {
        if (this != &other) VariantCopy(this, &other);
        return *this;
    }
    void Clear() { VariantClear(this); }
    // Hands the value over to `out` (which is overwritten, not cleared).
    void Detach(VARIANT* out) {
        *out = *static_cast<VARIANT*>(this);
        vt = VT_EMPTY;
        llVal = 0;
    }
};

}  // namespace pennaro
