#pragma once
// The store of translation styles: a style is a named, saved preference set
// of one engine, kept per user under the shared engine settings key
// (TranslationEnginePrefsFile) in the subkey named by the engine's full
// name, one REG_BINARY value per style (the preference object's
// IPersistStream image); the default style (the empty name) is the key's
// unnamed value. Names are narrow (code page
// 932). Two programs writing one engine key are not coordinated: the last
// writer wins.
#include <string>
#include <vector>

#include "platform/com/Unknown.h"
#include "platform/registry/Registry.h"

namespace pennaro {

// The default style's name.
inline constexpr const char* kDefaultStyleName = "";

// Every failure below is swallowed unless said otherwise; a null parent key
// does nothing (listing gives an empty list).

// The engine's styles: the default style first, then the value names of the
// engine key in byte order (its unnamed value counted once, as the default);
// [default] alone when the engine key is missing.
std::vector<std::string> ListStoredStyles(HKEY parent, const std::string& engineName);

// Loads the stored style into the preference object through its
// IPersistStream. A missing engine key gives the object an empty stream to
// load; a missing value loads nothing. The caller cannot tell whether
// anything was loaded.
void LoadStoredStyle(IUnknown* preferences, HKEY parent, const std::string& engineName,
                     const std::string& styleName);

// Saves the preference object's image as the style (the engine key made when
// missing; nothing written when it can be neither opened nor made). A
// failing save is thrown as its HRESULT (a `long`).
void StoreStyle(IUnknown* preferences, HKEY parent, const std::string& engineName,
                const std::string& styleName);

void DeleteStoredStyle(HKEY parent, const std::string& engineName, const std::string& styleName);

}  // namespace pennaro
