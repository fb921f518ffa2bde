#pragma once
// Automation arrays: one or more dimensions, each with its own lower bound
// and element count, over one block of elements. Dimension 1 is the leftmost
// index and varies fastest in memory. As in the established layout,
// rgsabound lists the dimensions from the last to the first: for one
// dimension, rgsabound[0] is it.
//
// The element count is always the product of the bounds' counts. Arrays of
// BSTR, VARIANT and interfaces own their elements: destroying the array frees
// them, copying copies them.
#include <string>
#include <vector>

#include "platform/com/AutomationTypes.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Guid.h"

namespace pennaro {

struct VARIANT;

struct SAFEARRAYBOUND {
    ULONG cElements = 0;
    LONG lLbound = 0;
};

struct SAFEARRAY {
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];  // cDims entries
};
using LPSAFEARRAY = SAFEARRAY*;

inline constexpr USHORT FADF_AUTO = 0x0001;
inline constexpr USHORT FADF_STATIC = 0x0002;
inline constexpr USHORT FADF_EMBEDDED = 0x0004;
inline constexpr USHORT FADF_FIXEDSIZE = 0x0010;
inline constexpr USHORT FADF_RECORD = 0x0020;
inline constexpr USHORT FADF_HAVEIID = 0x0040;
inline constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
inline constexpr USHORT FADF_BSTR = 0x0100;
inline constexpr USHORT FADF_UNKNOWN = 0x0200;
inline constexpr USHORT FADF_DISPATCH = 0x0400;
inline constexpr USHORT FADF_VARIANT = 0x0800;

// Element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT,
// VT_UINT, VT_I8, VT_UI8, VT_R4, VT_R8, VT_DATE, VT_BOOL, VT_ERROR, VT_BSTR,
// VT_VARIANT, VT_DISPATCH, VT_UNKNOWN. Null for another type, no dimension,
// or a size that cannot be allocated. Elements start zeroed (empty VARIANTs,
// null BSTRs and interfaces).
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
// DISP_E_ARRAYISLOCKED while locked.
HRESULT SafeArrayDestroy(SAFEARRAY* array);
// Frees the elements (zeroing them) but keeps the array.
HRESULT SafeArrayDestroyData(SAFEARRAY* array);
// A deep copy; *copy is null for a null array.
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);

UINT SafeArrayGetDim(SAFEARRAY* array);
UINT SafeArrayGetElemsize(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
// `dim` counts from 1; DISP_E_BADINDEX outside 1..cDims. The upper bound of
// an empty dimension is one below its lower bound.
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound);
// Number of elements (the product of every dimension's count).
ULONGLONG SafeArrayElementCount(const SAFEARRAY* array);

HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);  // E_UNEXPECTED when not locked
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);

// `indices` has one entry per dimension, dimension 1 first. Get copies the
// element out (a new BSTR, a copied VARIANT, an added reference); Put copies
// the value in and frees the element it replaces. For BSTR arrays `value` is
// the BSTR itself, for interface arrays the interface pointer itself.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element);
HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value);
// Changes the last dimension's bound; elements that fall away are freed and
// new ones start zeroed.
HRESULT SafeArrayRedim(SAFEARRAY* array, const SAFEARRAYBOUND* lastBound);

// A list of names as the engines hand it out: one dimension, lower bound 0,
// VARIANT elements each holding a BSTR. Null when it cannot be made.
SAFEARRAY* MakeNameListArray(const std::vector<std::u16string>& names);
// The list as a VT_ARRAY | VT_VARIANT value in `result` (which must hold
// nothing to free). E_OUTOFMEMORY, `result` untouched, when it cannot be
// made; E_POINTER for a null `result`.
HRESULT MakeNameListVariant(const std::vector<std::u16string>& names, VARIANT* result);

// The interfaces of a VT_ARRAY value holding a one-dimensional array of
// VT_DISPATCH or VT_UNKNOWN elements, from the lower to the upper bound
// (null elements stay null), each with a reference added. E_INVALIDARG for
// another value (by reference, no array, other dimensions, other elements);
// E_POINTER for a null `out`; the array's own failure otherwise.
HRESULT SafeArrayToInterfaceVector(const VARIANT& value, std::vector<ComPtr<IUnknown>>* out);

}  // namespace pennaro
