#pragma once
// A holder of the engine locator: its IDispatch and its
// ITranslationEngineLocator3. Lists come back in the locator's order.
//
// Every call throws E_NOINTERFACE (as a `long`) when the specific interface
// is missing, the HRESULT of a failing call, and the list errors of
// VariantLists.h. Narrow forms (the names ending in A) take and give code
// page 932 text.
#include <string>
#include <vector>

#include "client/framework/engines/EngineSpecificationRef.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Core.h"

namespace pennaro {

// The locator's ProgID.
inline constexpr char16_t kEngineLocatorProgId[] = u"EngineLocatorServer.Locator";

// The locator could not be created (its class is missing or its server did
// not start); the HRESULT is not kept.
class TranslationEngineLocatorCreationError {};

class EngineLocatorRef {
  public:
    // Creates the locator by its ProgID (in-process server, handler or local
    // server). Throws TranslationEngineLocatorCreationError when it cannot.
    EngineLocatorRef();
    // Holds a locator the caller already has (a null one is allowed: every
    // call then throws E_NOINTERFACE).
    explicit EngineLocatorRef(IDispatch* locator);

    IDispatch* Dispatch() const { return dispatch_.Get(); }

    std::vector<std::u16string> GetAllLanguagePairs(bool allowWildCards) const;
    std::vector<std::string> GetAllLanguagePairsA(bool allowWildCards) const;
    std::vector<std::u16string> GetAllVersionIndependentFullNamesForLanguagePair(
        const std::u16string& pair, bool allowWildCards) const;
    std::vector<std::string> GetAllVersionIndependentFullNamesForLanguagePairA(
        const std::string& pair, bool allowWildCards) const;
    std::vector<EngineSpecificationRef> GetAllTranslationEngines(bool allowWildCards) const;
    std::vector<EngineSpecificationRef> GetAllTranslationEnginesForVersionIndependentFullName(
        const std::u16string& name) const;
    std::vector<EngineSpecificationRef> GetAllTranslationEnginesForVersionIndependentFullNameA(
        const std::string& name) const;
    EngineSpecificationRef GetLatestForVersionIndependentFullName(const std::u16string& name) const;
    EngineSpecificationRef GetLatestForVersionIndependentFullNameA(const std::string& name) const;

  private:
    IDispatch* Locator() const;

    ComPtr<IDispatch> dispatch_;
    ComPtr<IDispatch> locator_;
};

// Makes a fresh locator, as the lookups do for each question (the holder is
// released when it goes out of scope). Throws as the constructor does.
EngineLocatorRef CreateEngineLocatorRef();

}  // namespace pennaro
