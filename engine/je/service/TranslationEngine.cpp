#include "engine/je/service/TranslationEngine.h"

#include <exception>
#include <new>

#include "engine/common/MemoryTranslationObjects.h"
#include "engine/common/TranslationEngineSpecification.h"
#include "engine/je/service/BackgroundTranslation.h"
#include "engine/je/service/PartOfSpeechNames.h"
#include "engine/je/service/TranslationPreferences.h"
#include "engine/je/wrapper/EngineErrorReport.h"
#include "engine/je/wrapper/JeDictionaryInformationFiles.h"
#include "platform/com/Bstr.h"

namespace pennaro::je {
namespace {

// What the engine's registration writes under its TranslationEngines key.
EngineSpecificationTexts SpecificationTexts() {
    EngineSpecificationTexts texts;
    texts.entry.fullName = "Pennaro V6 J to E Translation Engine 6.5";
    texts.entry.sourceLanguage = "Japanese";
    texts.entry.targetLanguage = "English";
    texts.entry.engineProgId = "JeEngineServer.TranslationEngine.1";
    texts.entry.preferencesEditorProgId = "JeStyleEditor.OptionsEditor.1";
    texts.entry.dictionaryBrowserProgId = "LexiconGlance.Application";
    texts.entry.userDictionaryEditorProgId = "DictionaryWorkbench.Application";
    texts.entry.tmaEditorProgId = "ExampleBankEditor.Application";
    texts.detailedVersion = kJeEngineDetailedVersion;
    return texts;
}

}  // namespace

const InterfaceEntry* TranslationEngine::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<TranslationEngine, ITranslationEngine3>(),
        InterfaceEntryOf<TranslationEngine, IDispatch, ITranslationEngine3>(),
        InterfaceEntryOf<TranslationEngine, IFeaturesSupported>(),
        InterfaceEntryOf<TranslationEngine, IQuillonFileAnalyzer>(),
        InterfaceEntryOf<TranslationEngine, IFinePOSInfo>(),
        InterfaceEntryOf<TranslationEngine, ITMAEditing>(),
        InterfaceEntryOf<TranslationEngine, IZRDictionaryInformation>(),
        InterfaceEntryOf<TranslationEngine, IAlternateWord3>(),
        InterfaceEntryOf<TranslationEngine, IAlternateTranslation2>(),
        InterfaceEntryOf<TranslationEngine, IDictionaryBrowsingFinder>(),
        InterfaceEntryOf<TranslationEngine, ISentenceEndFinder3>(),
        InterfaceEntryOf<TranslationEngine, ITranslationContextProducer>(),
        InterfaceEntryOf<TranslationEngine, ISupportErrorInfo>(), InterfaceMapEnd()};
    return map;
}

HRESULT TranslationEngine::FinalConstruct() {
    try {
        lists_.builtIn = ReadBuiltInDictionaryNames();
        lists_.defaults = ReadDefaultDictionaryList();
        TechnicalDictionaryNames technical = ReadTechnicalDictionaryNames();
        lists_.technicalFiles = std::move(technical.fileNames);
        lists_.technicalNames = std::move(technical.displayNames);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
    EnsurePreferences();  // a failure leaves none, made again when needed
    return S_OK;
}

void TranslationEngine::FinalRelease() { held_.Clear(); }

ComPtr<IDispatch> TranslationEngine::EnsurePreferences() {
    return held_.EnsurePreferences([this](IDispatch** made) { return GetDefaultPreferences(made); });
}

HRESULT TranslationEngine::get_TranslationEngineSpecification(IDispatch** specification) {
    if (specification == nullptr) return E_POINTER;
    try {
        return CreateEngineSpecification(SpecificationTexts(), static_cast<ITranslationEngine3*>(this),
                                         specification);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT TranslationEngine::ShallowClone(IDispatch**) { return E_NOTIMPL; }

HRESULT TranslationEngine::get_Preferences(IDispatch** preferences) {
    if (preferences == nullptr) return E_POINTER;
    *preferences = EnsurePreferences().Detach();
    return S_OK;
}

HRESULT TranslationEngine::put_Preferences(IDispatch* preferences) {
    held_.SetPreferences(preferences);
    return S_OK;
}

HRESULT TranslationEngine::get_ErrorInterface(IDispatch** errorInterface) {
    if (errorInterface == nullptr) return E_POINTER;
    *errorInterface = held_.ErrorInterface().Detach();
    return S_OK;
}

HRESULT TranslationEngine::put_ErrorInterface(IDispatch* errorInterface) {
    held_.SetErrorInterface(errorInterface);
    return S_OK;
}

HRESULT TranslationEngine::GetDefaultPreferences(IDispatch** preferences) {
    if (preferences == nullptr) return E_INVALIDARG;
    *preferences = nullptr;
    ComPtr<ITranslationPreferences2> made;
    HRESULT hr = CreateDefaultPreferences(lists_.defaults, &made);
    if (FAILED(hr)) return hr;
    return made->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(preferences));
}

HRESULT TranslationEngine::Translate(BSTR sourceText, BSTR* translatedText) {
    if (translatedText == nullptr) return E_POINTER;
    *translatedText = nullptr;
    try {
        return TranslateInMemory(
            BstrView(sourceText),
            [this](IDispatch* source, IDispatch* sink, IDispatch* progress, IDispatch** job) {
                return StartTranslation(source, sink, progress, nullptr, job);
            },
            translatedText);
    } catch (...) {
        return EngineResultOf(std::current_exception(), EngineMethod::Translate);
    }
}

HRESULT TranslationEngine::TranslateOneSentence(BSTR sourceText, BSTR* translatedText) {
    return Translate(sourceText, translatedText);
}

HRESULT TranslationEngine::StartTranslation(IDispatch* translationSource, IDispatch* translationSink,
                                            IDispatch* translationProgress, IDispatch* startContext,
                                            IDispatch** backgroundTranslation) {
    if (backgroundTranslation == nullptr) return E_POINTER;
    *backgroundTranslation = nullptr;
    try {
        const ComPtr<IDispatch> preferences = EnsurePreferences();
        const ComPtr<IDispatch> errorInterface = held_.ErrorInterface();
        ComPtr<IBackgroundTranslation2> job;
        HRESULT hr = CreateBackgroundTranslation(&job);
        if (FAILED(hr)) return hr;
        hr = job->Start(preferences.Get(), translationSource, translationSink, translationProgress,
                        errorInterface.Get(), startContext);
        if (FAILED(hr)) return hr;
        return job->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(backgroundTranslation));
    } catch (...) {
        return EngineResultOf(std::current_exception(), EngineMethod::General);
    }
}

HRESULT TranslationEngine::GetHighLevelPOSName(UINT fineSrcPosID, BSTR* name) {
    if (name == nullptr) return E_POINTER;
    const std::u16string_view text = HighLevelPartOfSpeechName(fineSrcPosID);
    *name = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *name == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT TranslationEngine::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == IID_ITranslationEngine3 ? S_OK : S_FALSE;
}

HRESULT CreateTranslationEngine(ITranslationEngine3** result) {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    CComObject<TranslationEngine>* made = nullptr;
    const HRESULT hr = CComObject<TranslationEngine>::CreateInstance(&made);
    if (FAILED(hr)) return hr;
    made->AddRef();
    *result = made;
    return S_OK;
}

HRESULT GetTranslationEngineClassObject(REFIID iid, void** factory) {
    if (factory == nullptr) return E_POINTER;
    *factory = nullptr;
    ComPtr<IClassFactory> made;
    const ObjectMapEntry entry{&ZRJETranslationEngineLib::CLSID_TranslationEngine, nullptr,
                               &TranslationEngine::CreateInstance, &CComClassFactory::Make};
    const HRESULT hr = CComClassFactory::Make(entry, &made);
    if (FAILED(hr)) return hr;
    return made->QueryInterface(iid, factory);
}

}  // namespace pennaro::je
