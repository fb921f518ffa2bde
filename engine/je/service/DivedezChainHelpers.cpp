#include "engine/je/service/DivedezChainHelpers.h"

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/markup/SgmlCatalog.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::je {

std::string MarkupSchemeNameOf(IDispatch* preferences) {
    const PreferencesAccessor accessor(preferences);
    if (accessor.GetBoolPreference("HTML")) return "builtin://HTMLMarkup";
    return SchemeURLForDocType(accessor.GetPreferenceW(u"SGMLPublicDocTypeID"));
}

std::u16string BaseURLOf(IDispatch* preferences) {
    const PreferencesAccessor accessor(preferences);
    if (!accessor.GetBoolPreference("HTML")) return {};
    return accessor.GetPreferenceW(u"HTMLBaseURL");
}

DivedezSGMLTranslationChainHelper::DivedezSGMLTranslationChainHelper(IDispatch* source, IDispatch* preferences,
                                                                     IDispatch* sink, IDispatch* progress,
                                                                     std::vector<std::u16string> contextStrings,
                                                                     IDispatch* errorInterface)
    : SGMLTranslationChainHelper(source, preferences, sink, progress, std::move(contextStrings), errorInterface),
      sentenceEnder_(nullptr, &TokenIds(), &TokenTextsTable(), preferences, errorInterface),
      translationFilter_(nullptr, &TokenIds(), &TokenTextsTable(), &CorrespondenceStore(), &MarkupTags(),
                         preferences, errorInterface),
      tagTranslator_(nullptr, &MarkupTags(), &TokenIds(), &TokenTextsTable(), preferences, errorInterface) {
    ComPtr<IPOSSettingTranslationSource> sentences;
    if (source != nullptr &&
        SUCCEEDED(source->QueryInterface(IidOf<IPOSSettingTranslationSource>(), sentences.AsOutVoid())) &&
        sentences) {
        sentenceEnder_.SetSplitting(false);
    }
}

// The chain goes before the stages it links.
DivedezSGMLTranslationChainHelper::~DivedezSGMLTranslationChainHelper() { ChainSlot().reset(); }

void DivedezSGMLTranslationChainHelper::ConfigureChain() {
    SGMLTranslationChain& chain = *Chain();
    chain.SetSentenceEnder(&sentenceEnder_);
    chain.SetTranslationFilter(&translationFilter_);
    chain.SetTagTranslator(&tagTranslator_);
    chain.SetMarkupSchemeName(MarkupSchemeNameOf(Preferences()));
}

}  // namespace pennaro::je
