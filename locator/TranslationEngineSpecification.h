#pragma once
// The locator's description of one registered engine
// (ITranslationEngineSpecification, dispatch only), made from the engine's
// registry entry and never changed afterwards, so the properties take no
// lock. Every string property answers a new text. Each live object holds
// one lock on the active server module.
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

    HRESULT get_FullName(BSTR* value) override;
    HRESULT get_VersionIndependentFullName(BSTR* value) override;
    HRESULT get_FamilyName(BSTR* value) override;
    HRESULT get_MajorVersionName(BSTR* value) override;
    // The answer of a fresh engine's own specification; S_OK without a value
    // when the engine cannot say, its creation's code when it cannot be made.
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
    // A new instance of the engine on every call (CreateObjectWithTimeOut).
    HRESULT GetRemoteTranslationEngine(IDispatch** engine) override;

  private:
    EngineRegistryEntry entry_;  // set once, before the object is handed out
};

// A new specification of `entry` (one reference, in `result`).
HRESULT CreateEngineSpecification(const EngineRegistryEntry& entry,
                                  ComPtr<TranslationEngineSpecification>& result);

}  // namespace pennaro::locator
