#pragma once
// Before a style's preferences reach an engine, the dictionaries the engine
// refuses are taken out of them: each entry of the numbered dictionary list
// is checked with ValidateDictionary (no error interface); an entry whose
// check fails (a failing HRESULT) is dropped, every other one (S_FALSE, a
// dictionary that did not load, included) is kept, and the kept entries are
// written back in their order without gaps. The stored style is not changed.
#include "platform/com/Dispatch.h"

namespace pennaro {

// Without ITranslationPreferences2 nothing is changed. A failing write of
// the list is thrown as its HRESULT (a `long`).
void DropInvalidDictionaries(IDispatch* preferences);

}  // namespace pennaro
