// The engine's alternates: the alternate words of one word of a translated
// sentence (IAlternateWord3) and the alternative translations of a whole
// sentence (IAlternateTranslation2; on HTML or SGML through the markup
// chain, so they come back inside the sentence's markup), both from the
// translation library's word matrix. Library failures are reported to the error interface and
// mapped as every other engine method maps them.
#include <algorithm>
#include <exception>

#include "engine/common/ContextStrings.h"
#include "engine/common/MemoryTranslationObjects.h"
#include "engine/common/PreferencesAccessor.h"
#include "engine/je/service/DivedezChainHelpers.h"
#include "engine/je/service/JeAlternateWordsInfo.h"
#include "engine/je/service/PiggyTranslateHelpers.h"
#include "engine/je/service/TranslationEngine.h"
#include "engine/je/wrapper/EngineErrorReport.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "platform/com/Bstr.h"

namespace pennaro::je {
namespace {

// A word length that names no sentence of the matrix: no alternatives.
constexpr UINT kNoSentenceIndex = 0xFFFFFFFF;

// The plain-text translator of GenerateAlternates: the sentence's own
// translation goes to the sink, then each alternative translation, each as
// a sentence of the whole source's length.
class AlternatesTranslator final : public SimplePiggyTranslateHelperWithProgressAndNormalSink {
  public:
    AlternatesTranslator(IDispatch* source, IDispatch* sink, IDispatch* preferences, IDispatch* errorInterface,
                         std::size_t maximum)
        : SimplePiggyTranslateHelperWithProgressAndNormalSink(source, sink, nullptr, preferences, errorInterface),
          maximum_(maximum) {}

  protected:
    void SourceDone(std::u16string_view sentence) override { TranslateAlternatives(sentence, maximum_); }

  private:
    std::size_t maximum_;
};

}  // namespace

HRESULT TranslationEngine::GenerateAlternateWords(BSTR origSrcSentence, UINT srcWordStart, UINT, UINT, BSTR, UINT,
                                                  UINT dictWordLen, IDispatch** alternateWordsInfo) {
    if (alternateWordsInfo == nullptr) return E_POINTER;
    *alternateWordsInfo = nullptr;
    try {
        const ComPtr<IDispatch> preferences = EnsurePreferences();
        std::u16string sentence(BstrView(origSrcSentence));
        if (sentence.empty()) return E_INVALIDARG;
        std::vector<AlternateWordRecord> records;
        if (dictWordLen != kNoSentenceIndex) {
            VendorEngineLock vendor(preferences.Get());
            records = vendor.GetAlternateWords(sentence, srcWordStart, static_cast<int>(dictWordLen));
        }
        return CreateJeAlternateWordsInfo(preferences.Get(), std::move(records), std::move(sentence),
                                          static_cast<std::int32_t>(srcWordStart), alternateWordsInfo);
    } catch (...) {
        return HandleEngineFailure(held_.ErrorInterface().Get(), std::current_exception(), EngineMethod::General);
    }
}

HRESULT TranslationEngine::GenerateAlternates(IDispatch* translationSrc, IDispatch* translationSink,
                                              IDispatch* translationContext, UINT maxAlternates, UINT selStart,
                                              UINT selEnd, IDispatch* errorInterface) {
    if (maxAlternates < 2) return E_INVALIDARG;
    const ComPtr<IDispatch> reportTo = errorInterface ? ComPtr<IDispatch>(errorInterface) : held_.ErrorInterface();
    try {
        if (translationSrc == nullptr || translationSink == nullptr) return E_INVALIDARG;
        const ComPtr<IDispatch> preferences = EnsurePreferences();
        const PreferencesAccessor switches(preferences.Get());
        if (switches.GetBoolPreference("HTML") || switches.GetBoolPreference("SGML")) {
            // The sentence's alternatives inside its markup; the chain's
            // scheme messages go to the engine's own error interface.
            const ComPtr<TranslationEngineProgress> progress = MakeUnlockedObject<TranslationEngineProgress>();
            DivedezSGMLAltTranslationChainHelper helper(
                translationSrc, preferences.Get(), translationSink, static_cast<ISimpleTranslationProgress*>(progress.Get()),
                ReadContextStrings(translationContext, true), held_.ErrorInterface().Get(),
                static_cast<std::int32_t>(selStart), static_cast<std::int32_t>(selEnd),
                static_cast<std::int32_t>(std::min<UINT>(maxAlternates, 0x7FFFFFFF)));
            helper.Run();
            return S_OK;
        }
        AlternatesTranslator translator(translationSrc, translationSink, preferences.Get(), errorInterface,
                                        maxAlternates);
        translator.TranslateNextSentence();
        return S_OK;
    } catch (...) {
        return HandleEngineFailure(reportTo.Get(), std::current_exception(), EngineMethod::General);
    }
}

}  // namespace pennaro::je
