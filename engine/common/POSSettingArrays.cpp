#include "engine/common/POSSettingArrays.h"

#include <optional>

#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"

namespace pennaro {
namespace {

// The array of a VT_ARRAY VARIANT with one dimension, and its element count.
struct Vector {
    SAFEARRAY* array = nullptr;
    LONG lower = 0;
    ULONG count = 0;
    VARTYPE elementType = VT_EMPTY;
};

std::optional<Vector> VectorOf(const VARIANT& v) {
    if ((v.vt & VT_ARRAY) == 0 || (v.vt & VT_BYREF) != 0 || v.parray == nullptr) return std::nullopt;
    Vector vector;
    vector.array = v.parray;
    if (SafeArrayGetDim(vector.array) != 1) return std::nullopt;
    if (FAILED(SafeArrayGetVartype(vector.array, &vector.elementType))) return std::nullopt;
    LONG upper = 0;
    if (FAILED(SafeArrayGetLBound(vector.array, 1, &vector.lower)) ||
        FAILED(SafeArrayGetUBound(vector.array, 1, &upper))) {
        return std::nullopt;
    }
    vector.count = static_cast<ULONG>(SafeArrayElementCount(vector.array));
    return vector;
}

bool IsNumberVector(const Vector& v) { return v.elementType == VT_I4 || v.elementType == VT_UI4; }

std::uint32_t NumberAt(const Vector& v, ULONG i) {
    const LONG index = v.lower + static_cast<LONG>(i);
    std::uint32_t value = 0;  // VT_I4 and VT_UI4 share their 4 bytes
    SafeArrayGetElement(v.array, &index, &value);
    return value;
}

// The name at i; nothing when the element is not a string.
std::optional<std::u16string> NameAt(const Vector& v, ULONG i) {
    const LONG index = v.lower + static_cast<LONG>(i);
    if (v.elementType == VT_BSTR) {
        BSTR name = nullptr;
        if (FAILED(SafeArrayGetElement(v.array, &index, &name))) return std::nullopt;
        std::u16string text(name ? BstrView(name) : std::u16string_view());
        SysFreeString(name);
        return text;
    }
    Variant element;
    if (FAILED(SafeArrayGetElement(v.array, &index, static_cast<VARIANT*>(&element))) ||
        element.vt != VT_BSTR) {
        return std::nullopt;
    }
    return std::u16string(element.bstrVal ? BstrView(element.bstrVal) : std::u16string_view());
}

// Reads the settings while the names are strings; false when the arrays do
// not match in shape, types or counts, or a name was not a string.
bool ReadSettings(const VARIANT& starts, const VARIANT& lengths, const VARIANT& names,
                  std::vector<POSSetting>& settings) {
    const auto s = VectorOf(starts);
    const auto l = VectorOf(lengths);
    const auto n = VectorOf(names);
    if (!s || !l || !n || !IsNumberVector(*s) || !IsNumberVector(*l) ||
        (n->elementType != VT_BSTR && n->elementType != VT_VARIANT) || s->count != l->count ||
        s->count != n->count) {
        return false;
    }
    for (ULONG i = 0; i < s->count; ++i) {
        auto name = NameAt(*n, i);
        if (!name) return false;
        settings.push_back(POSSetting{NumberAt(*s, i), NumberAt(*l, i), std::move(*name)});
    }
    return true;
}

}  // namespace

std::vector<POSSetting> ReadPOSSettingArrays(const VARIANT& starts, const VARIANT& lengths,
                                             const VARIANT& names) {
    std::vector<POSSetting> settings;
    if (starts.vt == VT_EMPTY) return settings;
    // A names element that is not a string ends the list there.
    ReadSettings(starts, lengths, names, settings);
    return settings;
}

bool ReadPOSSettingArraysChecked(const VARIANT& starts, const VARIANT& lengths,
                                 const VARIANT& names, std::vector<POSSetting>& settings) {
    std::vector<POSSetting> read;
    if (!ReadSettings(starts, lengths, names, read)) return false;
    settings = std::move(read);
    return true;
}

}  // namespace pennaro
