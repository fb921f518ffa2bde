#include "locator/TranslationEngineSpecification.h"

#include "locator/DispatchCalls.h"
#include "locator/ObjectCreation.h"
#include "platform/com/Bstr.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "platform/text/TextConversions.h"

namespace pennaro::locator {
namespace {

HRESULT Answer(std::u16string_view text, BSTR* value) {
    if (value == nullptr) return E_POINTER;
    *value = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *value == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT AnswerNarrow(const std::string& text, BSTR* value) {
    try {
        return Answer(ConvertCp932ToWideString(text.c_str()), value);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace

std::u16string VersionIndependentNameOf(std::u16string_view fullName) {
    const auto space = fullName.rfind(u' ');
    return std::u16string(space == std::u16string_view::npos ? fullName
                                                             : fullName.substr(0, space));
}

std::u16string MajorVersionNameOf(std::u16string_view fullName) {
    const auto space = fullName.rfind(u' ');
    if (space == std::u16string_view::npos || space == 0) return std::u16string(fullName);
    return std::u16string(fullName.substr(space + 1));
}

const InterfaceEntry* TranslationEngineSpecification::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<TranslationEngineSpecification, ITranslationEngineSpecification>(),
        InterfaceEntryOf<TranslationEngineSpecification, IDispatch,
                         ITranslationEngineSpecification>(),
        InterfaceMapEnd()};
    return map;
}

HRESULT TranslationEngineSpecification::get_FullName(BSTR* value) {
    return AnswerNarrow(entry_.fullName, value);
}
HRESULT TranslationEngineSpecification::get_VersionIndependentFullName(BSTR* value) {
    try {
        return Answer(VersionIndependentNameOf(ConvertCp932ToWideString(entry_.fullName.c_str())),
                      value);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
HRESULT TranslationEngineSpecification::get_FamilyName(BSTR* value) {
    return Answer(kFamilyName, value);
}
HRESULT TranslationEngineSpecification::get_MajorVersionName(BSTR* value) {
    try {
        return Answer(MajorVersionNameOf(ConvertCp932ToWideString(entry_.fullName.c_str())), value);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
HRESULT TranslationEngineSpecification::get_LanguagePair(BSTR* value) {
    return AnswerNarrow(EffectiveLanguage(entry_.sourceLanguage) + " to " +
                            EffectiveLanguage(entry_.targetLanguage),
                        value);
}
HRESULT TranslationEngineSpecification::get_SourceLanguage(BSTR* value) {
    return AnswerNarrow(EffectiveLanguage(entry_.sourceLanguage), value);
}
HRESULT TranslationEngineSpecification::get_TargetLanguage(BSTR* value) {
    return AnswerNarrow(EffectiveLanguage(entry_.targetLanguage), value);
}
HRESULT TranslationEngineSpecification::get_TranslationEngineProgID(BSTR* value) {
    return AnswerNarrow(entry_.engineProgId, value);
}
HRESULT TranslationEngineSpecification::get_PreferencesEditorProgID(BSTR* value) {
    return AnswerNarrow(entry_.preferencesEditorProgId, value);
}
HRESULT TranslationEngineSpecification::get_DictionaryBrowserProgID(BSTR* value) {
    return AnswerNarrow(entry_.dictionaryBrowserProgId, value);
}
HRESULT TranslationEngineSpecification::get_UserDictionaryEditorProgID(BSTR* value) {
    return AnswerNarrow(entry_.userDictionaryEditorProgId, value);
}
HRESULT TranslationEngineSpecification::get_REDOzavirProgID(BSTR* value) {
    return AnswerNarrow(entry_.tmaEditorProgId, value);
}
HRESULT TranslationEngineSpecification::get_FuzzyMatchEditorProgID(BSTR* value) {
    return AnswerNarrow(entry_.fuzzyMatchEditorProgId, value);
}

HRESULT TranslationEngineSpecification::GetRemoteTranslationEngine(IDispatch** engine) {
    if (engine == nullptr) return E_POINTER;
    *engine = nullptr;
    if (ownEngine_) return ownEngine_.CopyTo(engine);
    try {
        const HRESULT hr =
            CreateObjectWithTimeOut(ConvertCp932ToWideString(entry_.engineProgId.c_str()), engine);
        return FAILED(hr) ? hr : S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngineSpecification::get_DetailedVersionInfo(BSTR* value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    if (ownEngine_) return Answer(ownDetailedVersionInfo_, value);
    ComPtr<IDispatch> engine;
    const HRESULT hr = GetRemoteTranslationEngine(&engine);
    if (FAILED(hr)) return hr;
    // Whatever fails from here on leaves the answer without a value.
    ComPtr<ITranslationEngine3> asEngine;
    if (FAILED(engine->QueryInterface(IID_ITranslationEngine3, asEngine.AsOutVoid()))) return S_OK;
    ComPtr<IDispatch> ownSpecification;
    if (FAILED(asEngine->get_TranslationEngineSpecification(&ownSpecification)) ||
        !ownSpecification)
        return S_OK;
    ComPtr<ITranslationEngineSpecification> asSpecification;
    if (FAILED(ownSpecification->QueryInterface(IID_ITranslationEngineSpecification,
                                                asSpecification.AsOutVoid())))
        return S_OK;
    Bstr answer;
    if (SUCCEEDED(GetTextProperty(asSpecification.Get(), kDetailedVersionInfoId, answer)))
        *value = answer.Detach();
    return S_OK;
}

HRESULT CreateEngineSpecification(const EngineRegistryEntry& entry,
                                  ComPtr<TranslationEngineSpecification>& result) {
    result.Reset();
    CComObject<TranslationEngineSpecification>* made = nullptr;
    const HRESULT hr = CComObject<TranslationEngineSpecification>::CreateInstance(&made);
    if (FAILED(hr)) return hr;
    try {
        made->SetEntry(entry);
    } catch (const std::bad_alloc&) {
        delete made;
        return E_OUTOFMEMORY;
    }
    made->AddRef();
    result.Attach(made);
    return S_OK;
}

}  // namespace pennaro::locator
