// The J-to-E engine's file analyzer and feature query.
#include <array>
#include <string_view>

#include "engine/common/markup/SGMLFileAnalyzer.h"
#include "engine/je/service/TranslationEngine.h"
#include "platform/com/Bstr.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {
namespace {

constexpr std::array<std::string_view, 5> kSupportedFeatures = {
    "TMAs", "UDs", "AddWordToUDCommand", "AddSentencesToTMA", "InflectOtherWordFromAlternateWord"};

}  // namespace

bool IsSupportedFeature(std::u16string_view name) {
    const std::string narrow = ConvertWideToNarrowAnsi(std::u16string(name));
    for (std::string_view feature : kSupportedFeatures) {
        if (EqualsIgnoringAsciiCase(std::string_view(narrow), feature)) return true;
    }
    return false;
}

HRESULT TranslationEngine::AnalyzeFile(BSTR fileName, IDispatch* translationSrc, IDispatch** docTypeObject) {
    return AnalyzeFileName(fileName, translationSrc, docTypeObject);
}

HRESULT TranslationEngine::FeatureSupported(BSTR featureName, LONG* supported) {
    if (supported == nullptr) return E_POINTER;
    *supported = featureName != nullptr && IsSupportedFeature(BstrView(featureName)) ? 1 : 0;
    return S_OK;
}

}  // namespace pennaro::je
