#pragma once
// A user entry object turned into the user dictionary's entry record by the
// names of its properties, and the check of that record with every fault
// reported to the client's error object.
#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "platform/com/Unknown.h"

namespace pennaro::browse {

// The record of `entry`: part of speech and sub-type from their names, the
// source forms (and the learning value of each) under the part of speech's
// inflection names, the translation, the inflected translation (the pattern,
// empty for "Automatic"), the postpositions where the part of speech has
// them, the semantic slots the record uses ("automatic" for none) and the
// preferred flag. An object without the user-entry interface gives an empty
// record. A part of speech outside the table throws E_INVALIDARG; a sub-type
// outside its table is reported (severity 3; code 124, 128 or 115) to an
// error object with ITranslationError, then throws E_INVALIDARG. A failing
// read or report is thrown as its HRESULT (a `long`).
//
// A learning value the entry leaves unset, or answers as 0, is stored as no
// learned value (count 0, flags 0).
UDEntryInOSS_EX FillUDEntryFromUserEntry(IUnknown* entry, IUnknown* errorObject);

// S_OK for a valid entry, S_FALSE for one with faults (each reported to the
// error object with the entry), the failure of the conversion otherwise.
HRESULT ValidateUserEntry(IUnknown* entry, IUnknown* errorObject);

}  // namespace pennaro::browse
