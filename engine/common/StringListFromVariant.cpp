#include "engine/common/StringListFromVariant.h"

#include "platform/com/SafeArray.h"

namespace pennaro {

namespace {

void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) throw static_cast<long>(hr);
}

// Keeps the array's data accessed while it lives.
class ArrayDataAccess {
  public:
    explicit ArrayDataAccess(SAFEARRAY* array) : array_(array) {
        ThrowIfFailed(SafeArrayAccessData(array_, &data_));
    }
    ~ArrayDataAccess() { SafeArrayUnaccessData(array_); }
    ArrayDataAccess(const ArrayDataAccess&) = delete;
    ArrayDataAccess& operator=(const ArrayDataAccess&) = delete;

    template <typename Element>
    const Element* As() const {
        return static_cast<const Element*>(data_);
    }

  private:
    SAFEARRAY* array_;
    void* data_ = nullptr;
};

}  // namespace

std::vector<std::u16string> StringListFromVariant(const VARIANT& list) {
    if ((list.vt & VT_ARRAY) == 0 || (list.vt & VT_BYREF) != 0 || list.parray == nullptr ||
        SafeArrayGetDim(list.parray) != 1) {
        throw static_cast<long>(E_INVALIDARG);
    }
    SAFEARRAY* array = list.parray;
    LONG lower = 0;
    LONG upper = -1;
    ThrowIfFailed(SafeArrayGetLBound(array, 1, &lower));
    ThrowIfFailed(SafeArrayGetUBound(array, 1, &upper));
    VARTYPE elementType = VT_EMPTY;
    ThrowIfFailed(SafeArrayGetVartype(array, &elementType));
    if (elementType != VT_BSTR && elementType != VT_VARIANT) {
        throw static_cast<long>(DISP_E_BADVARTYPE);
    }

    const std::size_t count = upper >= lower ? static_cast<std::size_t>(upper - lower) + 1 : 0;
    std::vector<std::u16string> strings;
    strings.reserve(count);
    const ArrayDataAccess access(array);
    for (std::size_t i = 0; i < count; ++i) {
        if (elementType == VT_BSTR) {
            strings.emplace_back(BstrView(access.As<BSTR>()[i]));
        } else {
            const VARIANT& element = access.As<VARIANT>()[i];
            if (element.vt != VT_BSTR) throw static_cast<long>(DISP_E_BADVARTYPE);
            strings.emplace_back(BstrView(element.bstrVal));
        }
    }
    return strings;
}

}  // namespace pennaro
