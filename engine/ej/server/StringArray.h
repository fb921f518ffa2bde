#pragma once
// The array of texts the engine's file interfaces hand out.
#include <string>
#include <vector>

#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

namespace pennaro {

// A one-dimensional array (lower bound 0) of VARIANTs holding BSTRs, for a
// VT_ARRAY | VT_VARIANT value; null when it could not be made.
inline SAFEARRAY* MakeStringArray(const std::vector<std::u16string>& list) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(list.size()));
    if (array == nullptr) return nullptr;
    for (LONG i = 0; i < static_cast<LONG>(list.size()); ++i) {
        Variant element(list[i]);
        if (element.bstrVal == nullptr || FAILED(SafeArrayPutElement(array, &i, &element))) {
            SafeArrayDestroy(array);
            return nullptr;
        }
    }
    return array;
}

}  // namespace pennaro
