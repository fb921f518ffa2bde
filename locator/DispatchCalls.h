#pragma once
// Late-bound reads of a text property, for the dispatch-only interfaces
// (specifications made by other engines and by wild-card engines).
#include "platform/com/Bstr.h"
#include "platform/com/Core.h"

namespace pennaro::locator {

inline constexpr DISPID kFullNameId = 0x65;
inline constexpr DISPID kVersionIndependentFullNameId = 0x66;
inline constexpr DISPID kMajorVersionNameId = 0x68;
inline constexpr DISPID kDetailedVersionInfoId = 0x69;

// The property `id` of `object` as text; DISP_E_TYPEMISMATCH when it answers
// something else.
HRESULT GetTextProperty(IDispatch* object, DISPID id, Bstr& value);

}  // namespace pennaro::locator
