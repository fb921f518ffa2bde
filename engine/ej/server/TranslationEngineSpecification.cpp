#include "engine/ej/server/TranslationEngineSpecification.h"

#include <string>

#include "platform/com/Bstr.h"
#include "platform/version/SuiteVersion.h"

namespace pennaro {
namespace {

HRESULT Answer(std::u16string_view text, BSTR* value) {
    if (value == nullptr) return E_POINTER;
    *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *value == nullptr ? E_OUTOFMEMORY : S_OK;
}

std::u16string DetailedVersionText() {
    std::u16string text = kEngineVersionIndependentName;
    text += u" [";
    for (const char* c = kSuiteVersionText; *c != '\0'; ++c) text += static_cast<char16_t>(*c);
    text += u"]";
    return text;
}

}  // namespace

const InterfaceEntry* TranslationEngineSpecification::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<TranslationEngineSpecification, ITranslationEngineSpecification>(),
        InterfaceEntryOf<TranslationEngineSpecification, IDispatch,
                         ITranslationEngineSpecification>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT TranslationEngineSpecification::get_FullName(BSTR* value) {
    return Answer(kEngineFullName, value);
}
HRESULT TranslationEngineSpecification::get_VersionIndependentFullName(BSTR* value) {
    return Answer(kEngineVersionIndependentName, value);
}
HRESULT TranslationEngineSpecification::get_FamilyName(BSTR* value) {
    return Answer(u"PennaroV6", value);
}
HRESULT TranslationEngineSpecification::get_MajorVersionName(BSTR* value) {
    return Answer(u"6.5", value);
}
HRESULT TranslationEngineSpecification::get_DetailedVersionInfo(BSTR* value) {
    try {
        return Answer(DetailedVersionText(), value);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
HRESULT TranslationEngineSpecification::get_LanguagePair(BSTR* value) {
    return Answer(u"English to Japanese", value);
}
HRESULT TranslationEngineSpecification::get_SourceLanguage(BSTR* value) {
    return Answer(u"English", value);
}
HRESULT TranslationEngineSpecification::get_TargetLanguage(BSTR* value) {
    return Answer(u"Japanese", value);
}
HRESULT TranslationEngineSpecification::get_TranslationEngineProgID(BSTR* value) {
    return Answer(kEngineProgId, value);
}
HRESULT TranslationEngineSpecification::get_PreferencesEditorProgID(BSTR* value) {
    return Answer(u"EjStyleEditor.OptionsEditor.1", value);
}
HRESULT TranslationEngineSpecification::get_DictionaryBrowserProgID(BSTR* value) {
    return Answer(u"LexiconGlance.Application", value);
}
HRESULT TranslationEngineSpecification::get_UserDictionaryEditorProgID(BSTR* value) {
    return Answer(u"DictionaryWorkbench.Application", value);
}
HRESULT TranslationEngineSpecification::get_REDOzavirProgID(BSTR* value) {
    return Answer(u"", value);
}
HRESULT TranslationEngineSpecification::get_FuzzyMatchEditorProgID(BSTR* value) {
    return Answer(u"", value);
}

HRESULT TranslationEngineSpecification::GetRemoteTranslationEngine(IDispatch** engine) {
    if (engine == nullptr) return E_POINTER;
    return engine_.CopyTo(engine);
}

HRESULT CreateTranslationEngineSpecification(IDispatch* engine, IDispatch** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    CComObject<TranslationEngineSpecification>* made = nullptr;
    const HRESULT hr = CComObject<TranslationEngineSpecification>::CreateInstance(&made);
    if (FAILED(hr)) return hr;
    made->SetEngine(engine);
    made->AddRef();
    *result = static_cast<ITranslationEngineSpecification*>(made);
    return S_OK;
}

}  // namespace pennaro
