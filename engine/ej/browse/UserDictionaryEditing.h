#pragma once
// User dictionary files as the browsing service makes and finds them.
#include <string_view>

#include "engine/ej/userdict/UserDictionary.h"
#include "platform/com/ComPtr.h"

namespace pennaro::browse {

// The file object of the user dictionary the preferences list under exactly
// `udName` (letter case counts); E_INVALIDARG (thrown) when none does or the
// dictionary is no user dictionary, E_FAIL when its object has no IUDFile.
ComPtr<IUDFile> FindUserDictionaryFile(IDispatch* preferences, std::u16string_view udName);

// A new, empty user dictionary file at `fileName` (extension ".MQUEJ" in any
// letter case, else E_INVALIDARG and nothing made). A file this process has
// open is refused with STG_E_FILEALREADYEXISTS and left alone; another
// existing file is replaced by the empty dictionary, written beside it and
// renamed over it, the old one kept as "<name>.bak". The creation's failure
// code otherwise.
HRESULT CreateEmptyUserDictionary(std::u16string_view fileName);

}  // namespace pennaro::browse
