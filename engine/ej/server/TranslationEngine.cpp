#include "engine/ej/server/TranslationEngine.h"

#include <exception>
#include <new>

#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/common/MemoryTranslationObjects.h"
#include "engine/ej/server/AlternateTranslations.h"
#include "engine/ej/server/AlternateWordsInfo.h"
#include "engine/ej/server/SentenceEndFinding.h"
#include "engine/ej/server/TranslationEngineSpecification.h"
#include "engine/ej/service/DefaultPreferences.h"
#include "engine/ej/service/DictionaryListFiles.h"
#include "engine/ej/service/FailureReport.h"
#include "engine/ej/service/TranslationPreferences.h"
#include "platform/com/Bstr.h"
#include "platform/sync/Event.h"
#include "platform/sync/Wait.h"

namespace pennaro {

const InterfaceEntry* TranslationEngine::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<TranslationEngine, ITranslationEngine3>(),
        InterfaceEntryOf<TranslationEngine, IDispatch, ITranslationEngine3>(),
        InterfaceEntryOf<TranslationEngine, ISupportErrorInfo>(),
        InterfaceEntryOf<TranslationEngine, ITMAEditing>(),
        InterfaceEntryOf<TranslationEngine, IZRDictionaryInformation>(),
        InterfaceEntryOf<TranslationEngine, ISentenceEndFinder3>(),
        InterfaceEntryOf<TranslationEngine, IScanForUndefinedWords>(),
        InterfaceEntryOf<TranslationEngine, IPOSSettingRegistry>(),
        InterfaceEntryOf<TranslationEngine, IFinePOSInfo>(),
        InterfaceEntryOf<TranslationEngine, ITokenInfo>(),
        InterfaceEntryOf<TranslationEngine, IDictionaryBrowsingFinder>(),
        InterfaceEntryOf<TranslationEngine, IFeaturesSupported>(),
        InterfaceEntryOf<TranslationEngine, ITranslationContextProducer>(),
        InterfaceEntryOf<TranslationEngine, IQuillonFileAnalyzer>(),
        InterfaceEntryOf<TranslationEngine, IAlternateTranslation2>(),
        InterfaceEntryOf<TranslationEngine, IAlternateWord3>(), InterfaceMapEnd()};
    return map;
}

HRESULT TranslationEngine::FinalConstruct() {
    try {
        lists_.builtIn = GetBuiltInDictionaryList();
        lists_.defaults = GetDefaultDictionaryList();
        GetTechnicalDictionaryNames(lists_.technicalFiles, lists_.technicalNames);
        planner_ = MakePreferencesJobPlanner();
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

void TranslationEngine::FinalRelease() { held_.Clear(); }

ComPtr<IDispatch> TranslationEngine::EnsurePreferences() {
    return held_.EnsurePreferences([this](IDispatch** made) { return GetDefaultPreferences(made); });
}

ComPtr<IDispatch> TranslationEngine::HeldErrorInterface() { return held_.ErrorInterface(); }

HRESULT TranslationEngine::get_TranslationEngineSpecification(IDispatch** specification) {
    if (specification == nullptr) return E_POINTER;
    return CreateTranslationEngineSpecification(static_cast<ITranslationEngine3*>(this),
                                                specification);
}

HRESULT TranslationEngine::ShallowClone(IDispatch**) { return E_NOTIMPL; }

HRESULT TranslationEngine::get_Preferences(IDispatch** preferences) {
    if (preferences == nullptr) return E_POINTER;
    try {
        *preferences = EnsurePreferences().Detach();
        return S_OK;
    } catch (...) {
        *preferences = nullptr;
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT TranslationEngine::put_Preferences(IDispatch* preferences) {
    held_.SetPreferences(preferences);
    return S_OK;
}

HRESULT TranslationEngine::get_ErrorInterface(IDispatch** errorInterface) {
    if (errorInterface == nullptr) return E_POINTER;
    *errorInterface = HeldErrorInterface().Detach();
    return S_OK;
}

HRESULT TranslationEngine::put_ErrorInterface(IDispatch* errorInterface) {
    held_.SetErrorInterface(errorInterface);
    return S_OK;
}

HRESULT TranslationEngine::GetDefaultPreferences(IDispatch** preferences) {
    if (preferences == nullptr) return E_INVALIDARG;
    *preferences = nullptr;
    try {
        ComPtr<ITranslationPreferences2> made;
        HRESULT hr = CreateTranslationPreferences(&made);
        if (FAILED(hr)) return hr;
        ComPtr<IDispatch> dispatch;
        hr = made->QueryInterface(IID_IDispatch, dispatch.AsOutVoid());
        if (FAILED(hr)) return hr;
        FillDefaultPreferences(PreferencesAccessor(dispatch.Get()));
        *preferences = dispatch.Detach();
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT TranslationEngine::Translate(BSTR sourceText, BSTR* translatedText) {
    return TranslateWithContext(sourceText, nullptr, translatedText);
}

HRESULT TranslationEngine::TranslateOneSentence(BSTR sourceText, BSTR* translatedText) {
    return TranslateWithContext(sourceText, nullptr, translatedText);
}

HRESULT TranslationEngine::StartTranslation(IDispatch* translationSource,
                                            IDispatch* translationSink,
                                            IDispatch* translationProgress,
                                            IDispatch* startContext,
                                            IDispatch** backgroundTranslation) {
    if (backgroundTranslation == nullptr) return E_POINTER;
    *backgroundTranslation = nullptr;
    try {
        const ComPtr<IDispatch> preferences = EnsurePreferences();
        const ComPtr<IDispatch> errorInterface = HeldErrorInterface();
        ComPtr<IBackgroundTranslation2> job;
        HRESULT hr = CreateBackgroundTranslation(planner_, &job);
        if (FAILED(hr)) throw static_cast<long>(hr);
        hr = job->Start(preferences.Get(), translationSource, translationSink, translationProgress,
                        errorInterface.Get(), startContext);
        if (FAILED(hr)) throw static_cast<long>(hr);
        *backgroundTranslation = job.Detach();
        return S_OK;
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT TranslationEngine::TranslateWithContext(BSTR text, IDispatch* startContext,
                                                BSTR* translatedText) {
    if (translatedText == nullptr) return E_POINTER;
    *translatedText = nullptr;
    try {
        EnsurePreferences();
        return TranslateInMemory(
            BstrView(text),
            [&](IDispatch* source, IDispatch* sink, IDispatch* progress, IDispatch** job) {
                return StartTranslation(source, sink, progress, startContext, job);
            },
            translatedText);
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT TranslationEngine::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_ITranslationEngine3 ? S_OK : S_FALSE;
}

HRESULT TranslationEngine::FindNextEnd(IDispatch* translationSource, UINT startFrom,
                                       IDispatch* errorInterface, UINT* sentenceEnd) {
    return FindNextSentenceEnd([this] { return EnsurePreferences(); }, translationSource,
                               startFrom, errorInterface, sentenceEnd);
}

HRESULT TranslationEngine::FindNextEndsTimed(IDispatch* translationSource, UINT startFrom,
                                             IDispatch* errorInterface, UINT millisec,
                                             VARIANT* sentenceEnds) {
    return FindNextSentenceEndsTimed([this] { return EnsurePreferences(); }, translationSource,
                                     startFrom, errorInterface, millisec, sentenceEnds);
}

HRESULT TranslationEngine::GenerateAlternates(IDispatch* translationSrc, IDispatch* translationSink,
                                              IDispatch* translationContext, UINT /*maxAlternates*/,
                                              UINT selStart, UINT selEnd, IDispatch* errorInterface) {
    ComPtr<IDispatch> preferences;
    try {
        preferences = EnsurePreferences();
    } catch (...) {
        ReportFailure(errorInterface, std::current_exception());
        return AutomationResultOf(std::current_exception());
    }
    return GenerateAlternateTranslations(planner_, preferences.Get(), translationSrc, translationSink,
                                         translationContext, selStart, selEnd, errorInterface);
}

HRESULT TranslationEngine::GenerateAlternateWords(BSTR origSrcSentence, UINT srcWordStart, UINT srcWordEnd,
                                                  UINT srcPOS, BSTR trgWord, UINT trgPOS, UINT dictWordLen,
                                                  IDispatch** alternateWordsInfo) {
    if (alternateWordsInfo == nullptr) return E_POINTER;
    *alternateWordsInfo = nullptr;
    try {
        const ComPtr<IDispatch> preferences = EnsurePreferences();
        if (!preferences) return E_FAIL;
        const std::optional<std::u16string> word =
            CutAlternateWord(BstrView(origSrcSentence), srcWordStart, srcWordEnd);
        if (!word) return E_INVALIDARG;
        return CreateAlternateWordsInfo(preferences.Get(), *word, srcPOS, BstrView(trgWord), trgPOS, dictWordLen,
                                        alternateWordsInfo);
    } catch (...) {
        return AutomationResultOf(std::current_exception());
    }
}

HRESULT GetTranslationEngineClassObject(REFIID iid, void** factory) {
    if (factory == nullptr) return E_POINTER;
    *factory = nullptr;
    ComPtr<IClassFactory> made;
    const ObjectMapEntry entry{&SorelEJTranslationEngineLib::CLSID_TranslationEngine, nullptr, &TranslationEngine::CreateInstance,
                               &CComClassFactory::Make};
    const HRESULT hr = CComClassFactory::Make(entry, &made);  // made holds its one reference
    if (FAILED(hr)) return hr;
    return made->QueryInterface(iid, factory);
}

HRESULT CreateTranslationEngine(TranslationJobPlanner planner, ITranslationEngine3** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    CComObject<TranslationEngine>* made = nullptr;
    const HRESULT hr = CComObject<TranslationEngine>::CreateInstance(&made);
    if (FAILED(hr)) return hr;
    made->SetJobPlanner(std::move(planner));
    made->AddRef();
    *result = made;
    return S_OK;
}

}  // namespace pennaro
