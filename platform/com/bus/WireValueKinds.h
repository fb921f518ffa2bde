#pragma once
// Shared by the encoder and the decoder: the tags of top-level values and
// how each variant type travels.
#include <cstddef>

#include "platform/com/AutomationTypes.h"

namespace pennaro::bus::wire {

inline constexpr char kTagI1 = 'c';
inline constexpr char kTagUI1 = 'y';
inline constexpr char kTagI2 = 'n';
inline constexpr char kTagUI2 = 'q';
inline constexpr char kTagI4 = 'i';
inline constexpr char kTagUI4 = 'u';
inline constexpr char kTagI8 = 'x';
inline constexpr char kTagUI8 = 't';
inline constexpr char kTagR4 = 'f';
inline constexpr char kTagR8 = 'd';
inline constexpr char kTagBool = 'b';
inline constexpr char kTagError = 'e';
inline constexpr char kTagBstr = 'B';
inline constexpr char kTagText = 's';
inline constexpr char kTagGuid = 'G';
inline constexpr char kTagVariant = 'V';
inline constexpr char kTagArray = 'A';
inline constexpr char kTagObject = 'O';

// Size in bytes of a scalar of type `vt` (VT_EMPTY and VT_NULL: 0); -1 for a
// type that is not a scalar on the wire.
inline int ScalarSize(VARTYPE vt) {
    switch (vt) {
        case VT_EMPTY:
        case VT_NULL:
            return 0;
        case VT_I1:
        case VT_UI1:
            return 1;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL:
            return 2;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
        case VT_R4:
            return 4;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_DATE:
        case VT_CY:
            return 8;
        default:
            return -1;
    }
}

// Element types an array may have on the wire.
inline bool IsArrayElementType(VARTYPE vt) {
    return (ScalarSize(vt) > 0 && vt != VT_CY) || vt == VT_BSTR || vt == VT_VARIANT ||
           vt == VT_DISPATCH || vt == VT_UNKNOWN;
}

// The fewest bytes one array element of type `vt` takes on the wire (a null
// BSTR or reference, an empty VARIANT).
inline std::size_t MinimumElementBytes(VARTYPE vt) {
    if (vt == VT_VARIANT) return 2;
    if (vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN) return 1;
    return static_cast<std::size_t>(ScalarSize(vt));
}

}  // namespace pennaro::bus::wire
