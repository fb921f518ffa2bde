#pragma once
// The J-to-E engine object every client creates to translate Japanese. It
// answers ITranslationEngine3 (and IDispatch over it), IFinePOSInfo,
// IFeaturesSupported, IQuillonFileAnalyzer and ISupportErrorInfo (S_OK for
// ITranslationEngine3 alone); its other
// interfaces come with the services that build them. Each live engine holds
// one lock on its server module.
//
// At construction it copies the program folder's dictionary lists
// (JeDictionaryInformationFiles.h) and makes its default preferences (a
// failure leaves none: they are made again when first needed). Preferences
// and error interface: what later translations use (EngineHeldObjects.h).
//
//   StartTranslation     a background job (BackgroundTranslation.h) over the
//                        caller's source, sink and progress, started with the
//                        engine's preferences and error interface; a null
//                        source or sink gives E_INVALIDARG and no job.
//   Translate,           the text through a memory source into a memory
//   TranslateOneSentence sink (the same: the text is not taken as one
//                        sentence), waiting for the job's Done: S_OK with
//                        the text produced, also after a failed job (its
//                        failure goes to the error interface). Every
//                        sentence's translation ends in one blank.
#include <string>
#include <vector>

#include "engine/common/EngineHeldObjects.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/JeTranslationEngine.h"

namespace pennaro::je {

// The program folder's dictionary lists as an engine keeps them.
struct JeEngineDictionaryLists {
    std::vector<std::u16string> builtIn;
    std::vector<std::u16string> defaults;
    std::vector<std::u16string> technicalFiles;
    std::vector<std::u16string> technicalNames;
};

// The engine's names as its specification reports them.
inline constexpr char16_t kJeEngineFullName[] = u"Pennaro V6 J to E Translation Engine 6.5";
inline constexpr char16_t kJeEngineDetailedVersion[] =
    u"Pennaro V6 J to E Translation Engine [6.0.4.252] [Feb  4 2005]";

class PENNARO_MODULE_LOCAL TranslationEngine
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<TranslationEngine, &ZRJETranslationEngineLib::CLSID_TranslationEngine>,
      public IDispatchImpl<TranslationEngine, ITranslationEngine3>,
      public IDispatchImpl<TranslationEngine, IFinePOSInfo>,
      public IDispatchImpl<TranslationEngine, IFeaturesSupported>,
      public IDispatchImpl<TranslationEngine, IQuillonFileAnalyzer>,
      public ISupportErrorInfo {
  public:
    static constexpr bool kAggregatable = false;

    static const InterfaceEntry* GetInterfaceMap();

    HRESULT FinalConstruct();
    void FinalRelease();

    const JeEngineDictionaryLists& DictionaryLists() const { return lists_; }

    // ITranslationEngine3
    HRESULT get_TranslationEngineSpecification(IDispatch** specification) override;
    HRESULT ShallowClone(IDispatch** clone) override;
    HRESULT get_Preferences(IDispatch** preferences) override;
    HRESULT put_Preferences(IDispatch* preferences) override;
    HRESULT get_ErrorInterface(IDispatch** errorInterface) override;
    HRESULT put_ErrorInterface(IDispatch* errorInterface) override;
    HRESULT GetDefaultPreferences(IDispatch** preferences) override;
    HRESULT Translate(BSTR sourceText, BSTR* translatedText) override;
    HRESULT TranslateOneSentence(BSTR sourceText, BSTR* translatedText) override;
    HRESULT StartTranslation(IDispatch* translationSource, IDispatch* translationSink,
                             IDispatch* translationProgress, IDispatch* startContext,
                             IDispatch** backgroundTranslation) override;

    // IFinePOSInfo: the code's name (PartOfSpeechNames.h); always S_OK but
    // for a failed allocation.
    HRESULT GetHighLevelPOSName(UINT fineSrcPosID, BSTR* name) override;

    // IFeaturesSupported: 1 for "TMAs", "UDs", "AddWordToUDCommand",
    // "AddSentencesToTMA" and "InflectOtherWordFromAlternateWord" (any case),
    // 0 for any other name and a null one (EngineFileServices.cpp).
    HRESULT FeatureSupported(BSTR featureName, LONG* supported) override;

    // IQuillonFileAnalyzer (engine/common/markup/SGMLFileAnalyzer.h)
    HRESULT AnalyzeFile(BSTR fileName, IDispatch* translationSrc, IDispatch** docTypeObject) override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

  private:
    ComPtr<IDispatch> EnsurePreferences();

    EngineHeldObjects held_;
    JeEngineDictionaryLists lists_;
};

// A new engine in this process (one reference, handed to `result`).
HRESULT CreateTranslationEngine(ITranslationEngine3** result);

// The engine's class object for a server or a host that makes engines in
// its own process; each instance holds a module lock.
HRESULT GetTranslationEngineClassObject(REFIID iid, void** factory);

}  // namespace pennaro::je
