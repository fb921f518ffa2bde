#pragma once
// The English summary of an error report, made from its code and arguments,
// and the texts made from single arguments. Narrow texts are code page 932.
// Summaries are bounded: a table message is cut to kMessageLimit bytes, the
// form for codes without a message to kUnknownMessageLimit bytes, however
// long the texts the arguments carry (never in the middle of a character).
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

namespace pennaro {

inline constexpr std::size_t kMessageLimit = 1023;
inline constexpr std::size_t kUnknownMessageLimit = 4095;

// The summary of `code`; any argument may be null (taken as VT_EMPTY);
// `extra` (may be null) goes into the form for codes without a message.
std::string ErrorMessageText(LONG code, const VARIANT* arg1, const VARIANT* arg2,
                             const VARIANT* arg3, const VARIANT* arg4, const char16_t* extra);

// VT_ERROR and VT_I4 as "0x%lx"; anything else changed to text; empty when
// it cannot be.
std::string ArgumentText(const VARIANT& value);
// VT_ERROR and VT_I4 by HResultName; anything else as ArgumentText.
std::string HResultArgumentText(const VARIANT& value);
// The symbolic name of the result code, else "0x%lx".
std::string HResultName(HRESULT hr);
// For an object offering IUDValidationErrorDetails: field label, inflection
// text and its MiscData; empty otherwise.
std::string ValidationDetailsText(const VARIANT& value);
// The field label of such an object, else empty.
std::string ValidationFieldName(const VARIANT& value);
// The MiscData of such an object, else empty.
std::string ValidationMiscText(const VARIANT& value);
// "Inflection = '<name>'. " for a name of 1 to 255 characters, else empty.
std::string InflectionText(std::u16string_view inflection);

}  // namespace pennaro
