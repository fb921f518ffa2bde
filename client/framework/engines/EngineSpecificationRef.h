#pragma once
// A holder of one engine specification (the locator's description of an
// installed engine): its IDispatch and its ITranslationEngineSpecification,
// both reference counted. A holder with null pointers is the empty
// specification, what lookups answer when no engine serves a pair.
//
// Every getter throws E_NOINTERFACE (as a `long`) when the specific
// interface is missing and the HRESULT of a failing call. Narrow forms (the
// names ending in A) are code page 932; a null answer reads as empty.
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Core.h"

namespace pennaro {

class EngineSpecificationRef {
  public:
    EngineSpecificationRef() = default;
    // Takes a reference to `specification` and asks it for the specific
    // interface; a refusal leaves that pointer null.
    explicit EngineSpecificationRef(IDispatch* specification);

    bool IsEmpty() const { return !dispatch_ && !specification_; }
    IDispatch* Dispatch() const { return dispatch_.Get(); }
    // The specific interface (dispatch-only), or null.
    IDispatch* Specification() const { return specification_.Get(); }

    std::u16string GetFullName() const;
    std::string GetFullNameA() const;
    std::u16string GetVersionIndependentFullName() const;
    std::u16string GetMajorVersionName() const;
    std::string GetMajorVersionNameA() const;
    std::u16string GetDetailedVersionInfo() const;
    std::string GetDetailedVersionInfoA() const;
    std::u16string GetLanguagePair() const;
    std::string GetLanguagePairA() const;
    std::u16string GetSourceLanguage() const;
    std::string GetSourceLanguageA() const;
    std::u16string GetTargetLanguage() const;
    std::string GetTargetLanguageA() const;
    std::string GetPreferencesEditorProgIDA() const;
    std::string GetDictionaryBrowserProgIDA() const;
    std::string GetUserDictionaryEditorProgIDA() const;
    std::string GetREDOzavirProgIDA() const;
    std::string GetFuzzyMatchEditorProgIDA() const;

    // A new engine instance (each call makes one); the reference is the
    // caller's. Throws when none can be made, E_POINTER for a null answer.
    ComPtr<IDispatch> GetRemoteTranslationEngine() const;

  private:
    std::u16string Text(const char16_t* property) const;

    ComPtr<IDispatch> dispatch_;
    ComPtr<IDispatch> specification_;
};

}  // namespace pennaro
