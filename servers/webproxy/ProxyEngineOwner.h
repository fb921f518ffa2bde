#pragma once
// The engine behind the proxy's translated pages: for each page a new
// engine instance of the pair the proxy is set to, with the user's style of
// that pair. Everything it knows lives in the registry and is read afresh
// at every call:
//
//   HKEY_CURRENT_USER\Software\Quillon Corp.\PennaroV6\HTTP Proxy\Translation Engine Preferences
//     CurrentLanguagePair              the pair; unknown or empty: "English
//                                      to Japanese", else the locator's first
//                                      pair; the pair chosen is stored back
//     CurrentTranslationStyle_<pair>   the style; one the engine's style list
//                                      lacks is cleared to "" (the default)
//     StoreEngineConfigurationLocally  1: style settings read from this key;
//                                      0 (written when absent): from the
//                                      shared CommonPreferences\Translation
//                                      Engine key. The list of style names
//                                      always comes from the shared key.
//
// A style is the REG_BINARY value named by it (the default value for "")
// under the subkey named by the engine's full name, loaded into the
// engine's preferences through IPersistStream. The page's preferences get
// "HTML" and "SGML" set to "1" for HTML and "0" for plain text, both before
// and after the style, so no style can turn them off; dictionaries whose
// ValidateDictionary fails are dropped (S_FALSE keeps them); a failing
// Validate ends the start. Every failure is CannotStartEngineException.
#include <optional>
#include <string>
#include <vector>

#include "client/framework/engines/EngineSpecificationRef.h"
#include "servers/webproxy/PageEngineProvider.h"

namespace pennaro {

class RegistryInterface;

class ProxyEngineOwner final : public PageEngineProvider {
  public:
    ComPtr<IDispatch> StartEngineForPage(HTTPConnectionThread& connection, bool html) override;
    // The same without a connection (the tests', the program's own calls);
    // a pair or a style given here is taken in place of the stored one.
    ComPtr<IDispatch> StartEngine(bool html, const std::optional<std::string>& pair = std::nullopt,
                                  const std::optional<std::string>& style = std::nullopt);

    static std::string GetCurrentLanguagePair();
    static void SetCurrentLanguagePair(const std::string& pair);
    static bool GetStoreEngineConfigurationLocally();
    static void SetStoreEngineConfigurationLocally(bool local);
    static std::string GetCurrentTranslationStyle(const std::string& pair);
    static void SetCurrentTranslationStyle(const std::string& pair, const std::string& style);
    // The value names of the engine's subkey in the shared engine key.
    static std::vector<std::string> GetTranslationStyleNames(const std::string& pair);

    // The engine for a pair name: the locator's pair equal to it, else its
    // first pair; the latest version of that pair's first engine. Throws
    // E_NOINTERFACE (as a long) when there is none.
    static EngineSpecificationRef FindDefaultEngine(const std::string& pair);

    // Makes the engine's preferences ready for a page (see above); throws.
    static void ConfigureEngineForPage(const EngineSpecificationRef& specification, IDispatch* preferences,
                                       bool html, const std::optional<std::string>& style = std::nullopt);
    // Loads the style's stored settings; every failure leaves them as they were.
    static void LoadStylePreferences(IDispatch* preferences, RegistryInterface& prefs, const std::string& fullName,
                                     const std::string& style);
    static void DropInvalidDictionaries(IDispatch* preferences);
};

}  // namespace pennaro
