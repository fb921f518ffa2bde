#include "platform/com/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/com/Bstr.h"
#include "platform/com/Dispatch.h"
#include "platform/com/Variant.h"

namespace pennaro {

namespace {

// The element type is kept in front of the descriptor.
constexpr std::size_t kTypePrefix = 16;

VARTYPE& StoredType(SAFEARRAY* array) {
    return *reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(array) - kTypePrefix);
}

SAFEARRAYBOUND* Bounds(SAFEARRAY* array) { return array->rgsabound; }
const SAFEARRAYBOUND* Bounds(const SAFEARRAY* array) { return array->rgsabound; }

// The bound of dimension `dim` (1 = leftmost).
SAFEARRAYBOUND& BoundOf(SAFEARRAY* array, UINT dim) {
    return *(Bounds(array) + (array->cDims - dim));
}

ULONG ElementSize(VARTYPE vt) {
    switch (vt) {
        case VT_BSTR:
            return sizeof(BSTR);
        case VT_DISPATCH:
        case VT_UNKNOWN:
            return sizeof(IUnknown*);
        case VT_VARIANT:
            return sizeof(VARIANT);
        case VT_CY:
            return 0;  // no array of currency values
        default: {
            const int size = ScalarSize(vt);
            return size > 0 ? ULONG(size) : 0;
        }
    }
}

USHORT FeaturesOf(VARTYPE vt) {
    switch (vt) {
        case VT_BSTR:
            return FADF_HAVEVARTYPE | FADF_BSTR;
        case VT_DISPATCH:
            return FADF_HAVEVARTYPE | FADF_DISPATCH;
        case VT_UNKNOWN:
            return FADF_HAVEVARTYPE | FADF_UNKNOWN;
        case VT_VARIANT:
            return FADF_HAVEVARTYPE | FADF_VARIANT;
        default:
            return FADF_HAVEVARTYPE;
    }
}

// Element count of a set of bounds, or nullopt-like max on overflow.
constexpr ULONGLONG kTooMany = std::numeric_limits<ULONGLONG>::max();

ULONGLONG CountOf(const SAFEARRAYBOUND* bounds, UINT dims) {
    // An empty dimension empties the array, whatever the others hold and in
    // whichever order they are listed.
    for (UINT i = 0; i < dims; ++i) {
        if (bounds[i].cElements == 0) return 0;
    }
    ULONGLONG count = 1;
    for (UINT i = 0; i < dims; ++i) {
        const ULONGLONG n = bounds[i].cElements;
        if (n != 0 && count > kTooMany / n) return kTooMany;
        count *= n;
    }
    return count;
}

void* AllocateElements(ULONGLONG count, ULONG size) {
    if (count == 0) return nullptr;
    // Keep blocks well inside what the allocator and 32-bit counts can take.
    if (count > (ULONGLONG{1} << 40) / size) return nullptr;
    return std::calloc(count, size);
}

void FreeElement(VARTYPE vt, void* element) {
    switch (vt) {
        case VT_BSTR: {
            BSTR* text = static_cast<BSTR*>(element);
            SysFreeString(*text);
            *text = nullptr;
            break;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            IUnknown** object = static_cast<IUnknown**>(element);
            if (*object) (*object)->Release();
            *object = nullptr;
            break;
        }
        case VT_VARIANT:
            VariantClear(static_cast<VARIANT*>(element));
            break;
        default:
            break;
    }
}

void FreeElements(SAFEARRAY* array, ULONGLONG from, ULONGLONG to) {
    const VARTYPE vt = StoredType(array);
    if (vt != VT_BSTR && vt != VT_DISPATCH && vt != VT_UNKNOWN && vt != VT_VARIANT) return;
    char* data = static_cast<char*>(array->pvData);
    for (ULONGLONG i = from; i < to; ++i) FreeElement(vt, data + i * array->cbElements);
}

// Copies one element into zeroed storage.
HRESULT CopyElement(VARTYPE vt, const void* from, void* to, ULONG size) {
    switch (vt) {
        case VT_BSTR: {
            const BSTR text = *static_cast<const BSTR*>(from);
            BSTR copy = nullptr;
            if (text != nullptr) {
                copy = SysAllocStringByteLen(reinterpret_cast<const char*>(text),
                                             SysStringByteLen(text));
                if (copy == nullptr) return E_OUTOFMEMORY;
            }
            *static_cast<BSTR*>(to) = copy;
            return S_OK;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            IUnknown* object = *static_cast<IUnknown* const*>(from);
            if (object) object->AddRef();
            *static_cast<IUnknown**>(to) = object;
            return S_OK;
        }
        case VT_VARIANT:
            VariantInit(static_cast<VARIANT*>(to));
            return VariantCopy(static_cast<VARIANT*>(to), static_cast<const VARIANT*>(from));
        default:
            std::memcpy(to, from, size);
            return S_OK;
    }
}

}  // namespace

ULONGLONG SafeArrayElementCount(const SAFEARRAY* array) {
    return array ? CountOf(Bounds(array), array->cDims) : 0;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
    const ULONG size = ElementSize(vt);
    if (size == 0 || dims == 0 || dims > 64 || bounds == nullptr) return nullptr;
    const ULONGLONG count = CountOf(bounds, dims);
    if (count == kTooMany) return nullptr;
    const std::size_t descriptor = sizeof(SAFEARRAY) + (dims - 1) * sizeof(SAFEARRAYBOUND);
    char* block = static_cast<char*>(std::calloc(1, kTypePrefix + descriptor));
    if (block == nullptr) return nullptr;
    auto* array = reinterpret_cast<SAFEARRAY*>(block + kTypePrefix);
    array->cDims = static_cast<USHORT>(dims);
    array->fFeatures = FeaturesOf(vt);
    array->cbElements = size;
    array->cLocks = 0;
    StoredType(array) = vt;
    // The caller's bounds are dimension 1 first; they are kept last first.
    for (UINT i = 0; i < dims; ++i) Bounds(array)[dims - 1 - i] = bounds[i];
    array->pvData = AllocateElements(count, size);
    if (count != 0 && array->pvData == nullptr) {
        std::free(block);
        return nullptr;
    }
    return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements) {
    const SAFEARRAYBOUND bound{elements, lowerBound};
    return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroyData(SAFEARRAY* array) {
    if (array == nullptr) return E_INVALIDARG;
    if (array->cLocks != 0) return DISP_E_ARRAYISLOCKED;
    FreeElements(array, 0, SafeArrayElementCount(array));
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (array == nullptr) return S_OK;
    if (array->cLocks != 0) return DISP_E_ARRAYISLOCKED;
    FreeElements(array, 0, SafeArrayElementCount(array));
    std::free(array->pvData);
    std::free(reinterpret_cast<char*>(array) - kTypePrefix);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
    if (copy == nullptr) return E_INVALIDARG;
    *copy = nullptr;
    if (array == nullptr) return S_OK;
    const VARTYPE vt = StoredType(array);
    SAFEARRAYBOUND bounds[64];
    for (UINT dim = 1; dim <= array->cDims; ++dim) bounds[dim - 1] = BoundOf(array, dim);
    SAFEARRAY* result = SafeArrayCreate(vt, array->cDims, bounds);
    if (result == nullptr) return E_OUTOFMEMORY;
    const ULONGLONG count = SafeArrayElementCount(array);
    const char* from = static_cast<const char*>(array->pvData);
    char* to = static_cast<char*>(result->pvData);
    for (ULONGLONG i = 0; i < count; ++i) {
        const HRESULT hr = CopyElement(vt, from + i * array->cbElements,
                                       to + i * array->cbElements, array->cbElements);
        if (FAILED(hr)) {
            SafeArrayDestroy(result);
            return hr;
        }
    }
    *copy = result;
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array ? array->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array ? array->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
    if (array == nullptr || vt == nullptr) return E_INVALIDARG;
    *vt = StoredType(array);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
    if (array == nullptr || bound == nullptr) return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
    *bound = BoundOf(array, dim).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
    if (array == nullptr || bound == nullptr) return E_INVALIDARG;
    if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = BoundOf(array, dim);
    *bound = static_cast<LONG>(LONGLONG{b.lLbound} + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* array) {
    if (array == nullptr) return E_INVALIDARG;
    __atomic_add_fetch(&array->cLocks, 1, __ATOMIC_SEQ_CST);
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* array) {
    if (array == nullptr) return E_INVALIDARG;
    ULONG locks = __atomic_load_n(&array->cLocks, __ATOMIC_SEQ_CST);
    do {
        if (locks == 0) return E_UNEXPECTED;
    } while (!__atomic_compare_exchange_n(&array->cLocks, &locks, locks - 1, false,
                                          __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST));
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (array == nullptr || data == nullptr) return E_INVALIDARG;
    SafeArrayLock(array);
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) { return SafeArrayUnlock(array); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element) {
    if (array == nullptr || indices == nullptr || element == nullptr) return E_INVALIDARG;
    ULONGLONG offset = 0;
    ULONGLONG stride = 1;
    for (UINT dim = 1; dim <= array->cDims; ++dim) {
        const SAFEARRAYBOUND& b = BoundOf(array, dim);
        const LONGLONG position = LONGLONG{indices[dim - 1]} - b.lLbound;
        if (position < 0 || position >= LONGLONG{b.cElements}) return DISP_E_BADINDEX;
        offset += static_cast<ULONGLONG>(position) * stride;
        stride *= b.cElements;
    }
    *element = static_cast<char*>(array->pvData) + offset * array->cbElements;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* array, const LONG* indices, void* value) {
    if (value == nullptr) return E_INVALIDARG;
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr)) return hr;
    const VARTYPE vt = StoredType(array);
    if (vt == VT_VARIANT) {
        // The out VARIANT is overwritten, not cleared: callers pass an empty one.
        VariantInit(static_cast<VARIANT*>(value));
    }
    return CopyElement(vt, element, value, array->cbElements);
}

HRESULT SafeArrayPutElement(SAFEARRAY* array, const LONG* indices, void* value) {
    void* element = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(array, indices, &element);
    if (FAILED(hr)) return hr;
    const VARTYPE vt = StoredType(array);
    const ULONG size = array->cbElements;
    switch (vt) {
        case VT_BSTR: {
            // `value` is the BSTR itself.
            const BSTR text = static_cast<BSTR>(value);
            BSTR copy = nullptr;
            if (text != nullptr) {
                copy = SysAllocStringByteLen(reinterpret_cast<const char*>(text),
                                             SysStringByteLen(text));
                if (copy == nullptr) return E_OUTOFMEMORY;
            }
            FreeElement(vt, element);
            *static_cast<BSTR*>(element) = copy;
            return S_OK;
        }
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            auto* object = static_cast<IUnknown*>(value);
            if (object) object->AddRef();
            FreeElement(vt, element);
            *static_cast<IUnknown**>(element) = object;
            return S_OK;
        }
        case VT_VARIANT: {
            if (value == nullptr) return E_INVALIDARG;
            VARIANT copy;
            hr = VariantCopy(&copy, static_cast<const VARIANT*>(value));
            if (FAILED(hr)) return hr;
            VariantClear(static_cast<VARIANT*>(element));
            std::memcpy(element, &copy, sizeof copy);
            return S_OK;
        }
        default:
            if (value == nullptr) return E_INVALIDARG;
            std::memcpy(element, value, size);
            return S_OK;
    }
}

HRESULT SafeArrayRedim(SAFEARRAY* array, const SAFEARRAYBOUND* lastBound) {
    if (array == nullptr || lastBound == nullptr) return E_INVALIDARG;
    if (array->cLocks != 0) return DISP_E_ARRAYISLOCKED;
    SAFEARRAYBOUND& last = Bounds(array)[0];
    const ULONGLONG oldCount = SafeArrayElementCount(array);
    const SAFEARRAYBOUND saved = last;
    last = *lastBound;
    const ULONGLONG newCount = SafeArrayElementCount(array);
    if (newCount == kTooMany) {
        last = saved;
        return E_OUTOFMEMORY;
    }
    void* data = nullptr;
    if (newCount != 0) {
        data = AllocateElements(newCount, array->cbElements);
        if (data == nullptr) {
            last = saved;
            return E_OUTOFMEMORY;
        }
    }
    // Only once the new block exists are the dropped elements freed.
    if (newCount < oldCount) FreeElements(array, newCount, oldCount);
    const ULONGLONG kept = newCount < oldCount ? newCount : oldCount;
    if (kept != 0) std::memcpy(data, array->pvData, kept * array->cbElements);
    std::free(array->pvData);
    array->pvData = data;
    return S_OK;
}

SAFEARRAY* MakeNameListArray(const std::vector<std::u16string>& names) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(names.size()));
    if (array == nullptr) return nullptr;
    for (LONG i = 0; i < static_cast<LONG>(names.size()); ++i) {
        Variant element(names[static_cast<std::size_t>(i)]);
        if (element.bstrVal == nullptr || FAILED(SafeArrayPutElement(array, &i, &element))) {
            SafeArrayDestroy(array);
            return nullptr;
        }
    }
    return array;
}

HRESULT MakeNameListVariant(const std::vector<std::u16string>& names, VARIANT* result) {
    if (result == nullptr) return E_POINTER;
    SAFEARRAY* array = MakeNameListArray(names);
    if (array == nullptr) return E_OUTOFMEMORY;
    result->vt = VT_ARRAY | VT_VARIANT;
    result->parray = array;
    return S_OK;
}

HRESULT SafeArrayToInterfaceVector(const VARIANT& value, std::vector<ComPtr<IUnknown>>* out) {
    if (out == nullptr) return E_POINTER;
    out->clear();
    if ((value.vt & VT_ARRAY) == 0 || (value.vt & VT_BYREF) != 0 || value.parray == nullptr ||
        SafeArrayGetDim(value.parray) != 1)
        return E_INVALIDARG;
    VARTYPE type = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(value.parray, &type)) || (type != VT_DISPATCH && type != VT_UNKNOWN))
        return E_INVALIDARG;
    LONG low = 0, high = -1;
    HRESULT hr = SafeArrayGetLBound(value.parray, 1, &low);
    if (SUCCEEDED(hr)) hr = SafeArrayGetUBound(value.parray, 1, &high);
    if (FAILED(hr)) return hr;
    void* data = nullptr;
    hr = SafeArrayAccessData(value.parray, &data);
    if (FAILED(hr)) return hr;
    std::vector<ComPtr<IUnknown>> objects;
    try {
        const auto* elements = static_cast<IUnknown* const*>(data);
        const LONGLONG count = static_cast<LONGLONG>(high) - low + 1;
        objects.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
        for (LONGLONG i = 0; i < count; ++i) objects.emplace_back(elements[i]);
    } catch (...) {
        SafeArrayUnaccessData(value.parray);
        return E_OUTOFMEMORY;
    }
    SafeArrayUnaccessData(value.parray);
    *out = std::move(objects);
    return S_OK;
}

}  // namespace pennaro
