#include "engine/ej/server/TranslationContexts.h"

#include <exception>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/TranslationContext.h"
#include "engine/common/markup/AsciiCase.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/common/CharacterStreamSources.h"
#include "engine/ej/pipeline/SGMLStateChain.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/LocalPreferences.h"
#include "platform/com/Bstr.h"

namespace pennaro {
namespace {

constexpr std::u16string_view kSupportedFeatures[] = {
    u"TMAs",
    u"UDs",
    u"AddWordToUDCommand",
    u"AddSentencesToTMA",
    u"DisableSpecificWordFromAlternateWord",
    u"InflectOtherWordFromAlternateWord",
};

// A preference's text as a decimal number: leading blanks, a sign and the
// digits up to the first other character; 0 when there are none.
long DecimalOf(std::u16string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
    long value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        if (value < 100000000) value = value * 10 + (text[at] - u'0');
    }
    return negative ? -value : value;
}

// The strings of a context that offers IStringArrayTranslationContext (none
// for any other); a failing call is thrown.
std::vector<std::u16string> StartState(IDispatch* initialContext) {
    std::vector<std::u16string> strings;
    if (initialContext == nullptr) return strings;
    ComPtr<IStringArrayTranslationContext> array;
    if (FAILED(initialContext->QueryInterface(IID_IStringArrayTranslationContext,
                                              array.AsOutVoid())) ||
        !array) {
        return strings;
    }
    UINT count = 0;
    HRESULT hr = array->GetStringCount(&count);
    if (FAILED(hr)) throw hr;
    for (UINT index = 0; index < count; ++index) {
        Bstr value;
        hr = array->GetString(index, &value);
        if (FAILED(hr)) throw hr;
        strings.emplace_back(value.View());
    }
    return strings;
}

}  // namespace

HRESULT FeatureIsSupported(BSTR featureName, LONG* supported) {
    if (supported == nullptr) return E_POINTER;
    LinguisticCoreLock::Hold hold;
    const std::u16string_view name = featureName ? BstrView(featureName) : std::u16string_view();
    *supported = 0;
    for (std::u16string_view feature : kSupportedFeatures)
        if (markup::AsciiEqualsIgnoringCase(name, feature)) *supported = 1;
    return S_OK;
}

HRESULT PreferencesHaveContext(const EnginePreferences& preferences, LONG* result) {
    if (result == nullptr) return E_POINTER;
    try {
        LinguisticCoreLock::Hold hold;
        const ComPtr<IDispatch> held = preferences();
        if (!held) throw HRESULT{E_FAIL};
        const PreferencesAccessor accessor(held.Get());
        const bool html = DecimalOf(accessor.GetPreferenceW(u"HTML")) != 0;
        const bool sgml = DecimalOf(accessor.GetPreferenceW(u"SGML")) != 0;
        *result = html || sgml ? 1 : 0;
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT BuildTranslationContext(const EnginePreferences& preferences, IDispatch* errorInterface,
                                IDispatch* initialContext, IDispatch* translationSource,
                                IDispatch** resultContext, const CoreTablesLoader& tables) {
    if (translationSource == nullptr) return E_INVALIDARG;
    if (resultContext == nullptr) return E_POINTER;
    *resultContext = nullptr;
    try {
        const ComPtr<IDispatch> held = preferences();
        if (!held) throw HRESULT{E_FAIL};
        const LocalPreferences local(held.Get(), errorInterface, false);
        const DecorePrefs prefs = local.GetDecorePrefs();
        MyStreamSrcWithNativeToNL stream(translationSource);
        LinguisticCoreLock::Hold hold;
        const std::vector<std::u16string> start = StartState(initialContext);
        std::vector<std::u16string> end;
        if (local.IsHTML()) {
            end = BuildHTMLContext(stream, prefs, local.GetSGMLDocTypeLocation(), errorInterface,
                                   start, *tables());
        } else if (local.IsSGML()) {
            end = BuildSGMLContext(stream, prefs, local.GetSGMLDocTypeLocation(), errorInterface,
                                   start, *tables());
        } else {
            return S_OK;
        }
        *resultContext = TranslationContext::Make(std::move(end)).Detach();
        return S_OK;
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        return AutomationResultOf(std::current_exception());
    }
}

}  // namespace pennaro
