#pragma once
// The part-of-speech settings a caller passes with a sentence, as three
// VARIANT arrays: starts, lengths and names, element i of each giving one
// setting.
//
// Each array must have one dimension, and all three the same number of
// elements, counted from their bounds. Starts and lengths hold VT_I4 or VT_UI4
// elements; names hold VT_BSTR elements, or VT_VARIANT elements each holding a
// BSTR. Anything else gives no settings at all, except that a names element
// that is not a string ends the list there (the settings before it are kept).
// Empty starts (VT_EMPTY) mean the sentence has no settings.
#include <vector>

#include "engine/common/GrossPartsOfSpeech.h"
#include "platform/com/Variant.h"

namespace pennaro {

std::vector<POSSetting> ReadPOSSettingArrays(const VARIANT& starts, const VARIANT& lengths,
                                             const VARIANT& names);

// The same for a call that refuses bad arrays: false, with nothing read, for
// an empty or non-array starts, for arrays of other shapes or element types,
// for unequal counts and for a names element that is not a string.
bool ReadPOSSettingArraysChecked(const VARIANT& starts, const VARIANT& lengths,
                                 const VARIANT& names, std::vector<POSSetting>& settings);

}  // namespace pennaro
