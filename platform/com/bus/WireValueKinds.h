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
inline constexpr char kTagBytes = 'Y';
inline constexpr char kTagStat = 'S';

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
