#pragma once
// The description of the E-to-J engine as the locator and clients read it:
// ITranslationEngineSpecification (dispatch only). Every property is a new
// text; GetRemoteTranslationEngine answers the engine that made the object
// (not a new one), which the object keeps alive. Free-threaded; each live
// object holds one lock on its server module.
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EngineLocator.h"

namespace pennaro {

// The engine's names as its specification object and registration report them.
inline constexpr char16_t kEngineFullName[] = u"Pennaro V6 E to J Translation Engine 6.5";
inline constexpr char16_t kEngineVersionIndependentName[] = u"Pennaro V6 E to J Translation Engine";
inline constexpr char16_t kEngineProgId[] = u"EjEngineServer.TranslationEngine.1";

class PENNARO_MODULE_LOCAL TranslationEngineSpecification
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<TranslationEngineSpecification, ITranslationEngineSpecification> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    void SetEngine(IDispatch* engine) { engine_ = engine; }

    HRESULT get_FullName(BSTR* value) override;
    HRESULT get_VersionIndependentFullName(BSTR* value) override;
    HRESULT get_FamilyName(BSTR* value) override;
    HRESULT get_MajorVersionName(BSTR* value) override;
    // The version-independent name and " [" version "]"; no build date, so
    // that a rebuild of unchanged sources gives the same text.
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
    HRESULT GetRemoteTranslationEngine(IDispatch** engine) override;

  private:
    ComPtr<IDispatch> engine_;  // set once, before the object is handed out
};

// A new specification (one reference, in `result`) holding `engine`.
HRESULT CreateTranslationEngineSpecification(IDispatch* engine, IDispatch** result);

}  // namespace pennaro
