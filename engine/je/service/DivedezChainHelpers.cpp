#include "engine/je/service/DivedezChainHelpers.h"

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/markup/SgmlCatalog.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::je {
namespace {

// A source that comes in sentences keeps its own sentence ends.
void KeepSentencesOf(IDispatch* source, SGMLSentenceEnder& ender) {
    ComPtr<IPOSSettingTranslationSource> sentences;
    if (source != nullptr &&
        SUCCEEDED(source->QueryInterface(IidOf<IPOSSettingTranslationSource>(), sentences.AsOutVoid())) &&
        sentences) {
        ender.SetSplitting(false);
    }
}

void InstallLibraryStages(SGMLTranslationChain& chain, SGMLSentenceEnder& ender, SGMLTranslationFilter& filter,
                          HTMLTagTranslator& tags, IDispatch* preferences) {
    chain.SetSentenceEnder(&ender);
    chain.SetTranslationFilter(&filter);
    chain.SetTagTranslator(&tags);
    chain.SetMarkupSchemeName(MarkupSchemeNameOf(preferences));
}

}  // namespace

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
    KeepSentencesOf(source, sentenceEnder_);
}

// The chain goes before the stages it links.
DivedezSGMLTranslationChainHelper::~DivedezSGMLTranslationChainHelper() { ChainSlot().reset(); }

void DivedezSGMLTranslationChainHelper::ConfigureChain() {
    InstallLibraryStages(*Chain(), sentenceEnder_, translationFilter_, tagTranslator_, Preferences());
}

DivedezSGMLAltTranslationChainHelper::DivedezSGMLAltTranslationChainHelper(
    IDispatch* source, IDispatch* preferences, IDispatch* sink, IDispatch* progress,
    std::vector<std::u16string> contextStrings, IDispatch* errorInterface, std::int32_t selStart,
    std::int32_t selEnd, std::int32_t maxAlternates)
    : SGMLAltTranslationChainHelper(source, preferences, sink, progress, std::move(contextStrings), errorInterface,
                                    selStart, selEnd, maxAlternates),
      sentenceEnder_(nullptr, &TokenIds(), &TokenTextsTable(), preferences, errorInterface),
      alternatesFilter_(nullptr, &TokenIds(), &TokenTextsTable(), &CorrespondenceStore(), &MarkupTags(),
                        preferences, errorInterface, selStart, selEnd, maxAlternates),
      tagTranslator_(nullptr, &MarkupTags(), &TokenIds(), &TokenTextsTable(), preferences, errorInterface) {
    KeepSentencesOf(source, sentenceEnder_);
}

DivedezSGMLAltTranslationChainHelper::~DivedezSGMLAltTranslationChainHelper() { ChainSlot().reset(); }

void DivedezSGMLAltTranslationChainHelper::ConfigureChain() {
    InstallLibraryStages(*Chain(), sentenceEnder_, alternatesFilter_, tagTranslator_, Preferences());
}

}  // namespace pennaro::je
