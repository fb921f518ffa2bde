#pragma once
// The description of one engine (ITranslationEngineSpecification, dispatch
// only), made from the engine's registry entry and never changed afterwards,
// so the properties take no lock. Every string property answers a new text.
// Each live object holds one lock on the active server module.
//
// The locator's specifications make a new engine for each
// GetRemoteTranslationEngine. An engine's own specification (SetOwnEngine)
// answers that engine, which it keeps alive, and its detailed version.
#include "locator/EngineRegistryEntry.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EngineLocator.h"

namespace pennaro::locator {

inline constexpr char16_t kFamilyName[] = u"PennaroV6";

// The full name up to its last space (all of it without a space), and the
// text behind that space (all of it when there is no space, or when the
// space is its first character).
std::u16string VersionIndependentNameOf(std::u16string_view fullName);
std::u16string MajorVersionNameOf(std::u16string_view fullName);

class PENNARO_MODULE_LOCAL TranslationEngineSpecification
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<TranslationEngineSpecification, ITranslationEngineSpecification> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    void SetEntry(EngineRegistryEntry entry) { entry_ = std::move(entry); }
    const EngineRegistryEntry& Entry() const { return entry_; }
    // Makes this the description `engine` gives of itself; before the object
    // is handed out.
    void SetOwnEngine(IDispatch* engine, std::u16string detailedVersionInfo) {
        ownEngine_ = engine;
        ownDetailedVersionInfo_ = std::move(detailedVersionInfo);
    }

    HRESULT get_FullName(BSTR* value) override;
    HRESULT get_VersionIndependentFullName(BSTR* value) override;
    HRESULT get_FamilyName(BSTR* value) override;
    HRESULT get_MajorVersionName(BSTR* value) override;
    // The answer of a fresh engine's own specification; S_OK without a value
    // when the engine cannot say, its creation's code when it cannot be made.
    // An engine's own specification answers its own text.
    HRESULT get_DetailedVersionInfo(BSTR* value) override;
    HRESULT get_LanguagePair(BSTR* value) override;
    HRESULT get_SourceLanguage(BSTR* value) override;
    HRESULT get_TargetLanguage(BSTR* value) override;
    HRESULT get_TranslationEngineProgID(BSTR* value) override;
    HRESULT get_PreferencesEditorProgID(BSTR* value) override;
    HRESULT get_DictionaryBrowserProgID(BSTR* value) override;
    HRESULT get_UserDictionaryEditorProgID(BSTR* value) override;
    HRESULT get_REDOzavirProgID(BSTR* value) override;
    HRESULT get_FuzzyMatchEditorProgID(BSTR* value) override;
    // A new instance of the engine on every call (CreateObjectWithTimeOut);
    // an engine's own specification answers that engine.
    HRESULT GetRemoteTranslationEngine(IDispatch** engine) override;

  private:
    // Set once, before the object is handed out.
    EngineRegistryEntry entry_;
    ComPtr<IDispatch> ownEngine_;
    std::u16string ownDetailedVersionInfo_;
};

// A new specification of `entry` (one reference, in `result`).
HRESULT CreateEngineSpecification(const EngineRegistryEntry& entry,
                                  ComPtr<TranslationEngineSpecification>& result);

}  // namespace pennaro::locator
