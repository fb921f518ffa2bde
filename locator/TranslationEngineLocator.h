#pragma once
// The locator object (ITranslationEngineLocator3, dispatch only): which
// engines are installed, from the machine's engines key. Two views of the
// key are cached per object (the engine specifications, and the language
// lists), each rebuilt at its next use after the object's watcher has seen a
// change anywhere under the key. Name lookups read the key directly.
// Free-threaded; every method holds the object's lock while it refreshes and
// copies the views, never while it waits for a wild-card engine.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "locator/EngineRegistryEntry.h"
#include "locator/EnginesKeyWatcher.h"
#include "locator/TranslationEngineSpecification.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ErrorInfo.h"
#include "platform/interfaces/EngineLocator.h"

namespace pennaro::locator {

class PENNARO_MODULE_LOCAL TranslationEngineLocator
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<TranslationEngineLocator, &TranslationEngineLocatorLib::CLSID_TranslationEngineLocator>,
      public IDispatchImpl<TranslationEngineLocator, ITranslationEngineLocator3>,
      public ISupportErrorInfo {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    // The class's registration, its row in the locator server's class table:
    // applies the registrar script REGISTRY 101 that the binary carries, with
    // the locator's replacement values (the registrar adds Module), writing
    // (true) or removing (false) the class keys. E_UNEXPECTED before the
    // binary's module is initialised.
    static HRESULT UpdateRegistry(bool registering);

    // Starts the watcher; reads no engine key yet.
    HRESULT FinalConstruct();
    void FinalRelease();

    // Called on the watcher's thread: marks both views stale, then sets the
    // event ChangesSeenEvent answers (auto-reset; for tests).
    void OnEnginesKeyChanged();
    HANDLE ChangesSeenEvent() const { return changesSeen_; }
    bool HasWatcher() const { return watcher_ != nullptr; }

    // ITranslationEngineLocator3 (allowWildCards: any value but 0 allows them)
    HRESULT get_AllLanguagePairs(LONG allowWildCards, VARIANT* langPairs) override;
    HRESULT get_AllSourceLanguages(LONG allowWildCards, VARIANT* srcLangs) override;
    HRESULT get_AllTargetLanguages(LONG allowWildCards, VARIANT* trgLangs) override;
    HRESULT get_AllVersionIndependentFullNames(LONG allowWildCards,
                                               VARIANT* versIndepFullNames) override;
    HRESULT GetAllVersionIndependentFullNamesForLanguagePair(BSTR langPair, LONG allowWildCards,
                                                             VARIANT* versIndepFullNames) override;
    HRESULT get_AllTranslationEngines(LONG allowWildCards, VARIANT* tSpecs) override;
    HRESULT GetAllTranslationEnginesForLanguagePair(BSTR langPair, LONG allowWildCards,
                                                    VARIANT* tSpecs) override;
    HRESULT GetAllTranslationEnginesForVersionIndependentFullName(BSTR versionIndependentFullName,
                                                                  VARIANT* tSpecs) override;
    HRESULT GetLatestForVersionIndependentFullName(BSTR versionIndependentFullName,
                                                   IDispatch** tSpec) override;
    HRESULT GetTranslationEngineByName(BSTR fullName, IDispatch** tSpec) override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

  private:
    struct HeldSpecification {
        std::u16string fullName;
        ComPtr<IDispatch> specification;
    };
    struct LanguageLists {
        std::vector<std::u16string> pairs;  // direct pairs, sorted, duplicates kept
        std::vector<std::u16string> sources;
        std::vector<std::u16string> targets;
    };

    // Under the object's lock.
    void RefreshEngineSpecs();
    void RefreshLanguageLists();

    std::vector<std::u16string> GetLanguagePairs(bool allowWildCards,
                                                 std::vector<std::u16string>* direct = nullptr);
    std::vector<HeldSpecification> GetEngineSpecs(bool allowWildCards);
    // The exact key of that name, else the first (in enumeration order)
    // whose name begins with it; a wild-card key is asked for the pair in
    // the name's brackets. Null when nothing is found.
    ComPtr<IDispatch> FindByName(std::u16string_view name);
    // The registered version with the greatest version number.
    ComPtr<IDispatch> GetLatest(std::u16string_view versionIndependentName);

    std::unique_ptr<EnginesKeyWatcher> watcher_;
    HANDLE changesSeen_ = nullptr;
    std::atomic<bool> engineSpecsStale_{true};
    std::atomic<bool> languageListsStale_{true};
    std::vector<HeldSpecification> engineSpecs_;  // ascending by full name
    std::vector<std::string> wildCardEngineProgIds_;
    LanguageLists languageLists_;
};

}  // namespace pennaro::locator
