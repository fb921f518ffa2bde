#include "client/framework/engines/VariantLists.h"

#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace pennaro::engines {
namespace {

void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

// The array of `list` after the checks every list shares, with its element
// type and element count.
SAFEARRAY* CheckedArray(const VARIANT& list, VARTYPE& elementType, LONG& count) {
    if ((list.vt & VT_ARRAY) == 0 || (list.vt & VT_BYREF) != 0 || list.parray == nullptr)
        throw static_cast<long>(E_INVALIDARG);
    SAFEARRAY* array = list.parray;
    if (SafeArrayGetDim(array) != 1) throw static_cast<long>(E_INVALIDARG);
    LONG low = 0, high = -1;
    ThrowIfFailed(SafeArrayGetLBound(array, 1, &low));
    ThrowIfFailed(SafeArrayGetUBound(array, 1, &high));
    ThrowIfFailed(SafeArrayGetVartype(array, &elementType));
    count = high >= low ? high - low + 1 : 0;
    return array;
}

// Holds the array's data open for the scope.
class AccessedData {
  public:
    explicit AccessedData(SAFEARRAY* array) : array_(array) {
        ThrowIfFailed(SafeArrayAccessData(array_, &data_));
    }
    ~AccessedData() { SafeArrayUnaccessData(array_); }
    AccessedData(const AccessedData&) = delete;
    AccessedData& operator=(const AccessedData&) = delete;
    template <typename T>
    T* As() const { return static_cast<T*>(data_); }

  private:
    SAFEARRAY* array_;
    void* data_ = nullptr;
};

ComPtr<IDispatch> DispatchOf(IUnknown* object) {
    ComPtr<IDispatch> dispatch;
    if (object) object->QueryInterface(IID_IDispatch, dispatch.AsOutVoid());
    return dispatch;
}

}  // namespace

std::vector<std::u16string> ReadStringList(const VARIANT& list) {
    VARTYPE type = VT_EMPTY;
    LONG count = 0;
    SAFEARRAY* array = CheckedArray(list, type, count);
    if (type != VT_BSTR && type != VT_VARIANT) throw static_cast<long>(DISP_E_BADVARTYPE);
    std::vector<std::u16string> strings;
    strings.reserve(static_cast<std::size_t>(count));
    AccessedData data(array);
    for (LONG i = 0; i < count; ++i) {
        if (type == VT_BSTR) {
            strings.emplace_back(BstrView(data.As<BSTR>()[i]));
        } else {
            const VARIANT& element = data.As<VARIANT>()[i];
            strings.emplace_back(element.vt == VT_BSTR ? BstrView(element.bstrVal)
                                                       : std::u16string_view());
        }
    }
    return strings;
}

std::vector<ComPtr<IDispatch>> ReadObjectList(const VARIANT& list) {
    VARTYPE type = VT_EMPTY;
    LONG count = 0;
    SAFEARRAY* array = CheckedArray(list, type, count);
    if (type != VT_DISPATCH && type != VT_UNKNOWN && type != VT_VARIANT)
        throw static_cast<long>(DISP_E_BADVARTYPE);
    std::vector<ComPtr<IDispatch>> objects;
    objects.reserve(static_cast<std::size_t>(count));
    AccessedData data(array);
    for (LONG i = 0; i < count; ++i) {
        if (type == VT_DISPATCH) {
            objects.emplace_back(data.As<IDispatch*>()[i]);
        } else if (type == VT_UNKNOWN) {
            objects.push_back(DispatchOf(data.As<IUnknown*>()[i]));
        } else {
            const VARIANT& element = data.As<VARIANT>()[i];
            if (element.vt == VT_DISPATCH) objects.emplace_back(element.pdispVal);
            else if (element.vt == VT_UNKNOWN) objects.push_back(DispatchOf(element.punkVal));
            else objects.emplace_back();
        }
    }
    return objects;
}

}  // namespace pennaro::engines
