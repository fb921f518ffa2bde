#pragma once
// The J-to-E engine object every client creates to translate Japanese. It
// answers ITranslationEngine3 (and IDispatch over it), IFinePOSInfo,
// IFeaturesSupported, IQuillonFileAnalyzer, IDictionaryBrowsingFinder (a
// new dictionary browsing manager per call) and ISupportErrorInfo (S_OK for
// ITranslationEngine3 alone), ITMAEditing (the user's translation memories)
// and IZRDictionaryInformation (the user's files of every kind by a kind
// code), both over the engine's current preferences
// (JeUserFileInterfaces.h, forwarded in TranslationEngineUserFiles.cpp),
// and the alternates of a word (IAlternateWord3) and of a sentence
// (IAlternateTranslation2, TranslationEngineAlternates.cpp), where the
// sentences of a text end (ISentenceEndFinder3,
// TranslationEngineSentenceEnds.cpp) and the markup context of a piece of a
// page (ITranslationContextProducer, TranslationEngineContexts.cpp); its
// other interfaces come with the services that build them. Each live
// engine holds one lock on its server module.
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
#include "engine/je/service/JeUserFileInterfaces.h"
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
      public IDispatchImpl<TranslationEngine, ITMAEditing>,
      public IDispatchImpl<TranslationEngine, IZRDictionaryInformation>,
      public IDispatchImpl<TranslationEngine, IAlternateWord3>,
      public IDispatchImpl<TranslationEngine, IAlternateTranslation2>,
      public IDispatchImpl<TranslationEngine, IDictionaryBrowsingFinder>,
      public IDispatchImpl<TranslationEngine, ISentenceEndFinder3>,
      public IDispatchImpl<TranslationEngine, ITranslationContextProducer>,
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

    // IDictionaryBrowsingFinder: a new dictionary browsing manager
    // (engine/je/browse) for the preferences at every call; null arguments
    // E_INVALIDARG (TranslationEngineBrowsing.cpp).
    HRESULT GetDictionaryBrowsingInterface(IDispatch* translationPreferneces, IDispatch** result) override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // ITMAEditing
    HRESULT GetErrorMessage(INT errCode, BSTR* errMsg) override;
    HRESULT GetDictionariesList(VARIANT* varDicts, INT* errCode) override;
    HRESULT CreateDictionary(BSTR dictName, INT* errCode) override;
    HRESULT RemoveDictionary(BSTR dictName, INT* errCode) override;
    HRESULT Import(BSTR dictName, BSTR importFile, BSTR errLogFile, IDispatch* dispProgress,
                   INT* errCode) override;
    HRESULT Export(BSTR dictName, BSTR exportFile, INT dumpFormat, INT* dumpItems, INT* errCode) override;
    HRESULT AddEntry(BSTR dictName, BSTR srcText, BSTR trgText, INT* errCode) override;
    HRESULT DelEntry(BSTR dictName, BSTR srcText, BSTR trgText, INT* errCode) override;
    HRESULT FindSimilarSentences(BSTR srcText, INT nMinSim, INT nMax, VARIANT* varDictNames, VARIANT* varSims,
                                 VARIANT* varSimSrcs, VARIANT* varSimTgts, INT* errCode) override;
    HRESULT MakeTargetBySim(BSTR srcText, BSTR srcSimText, BSTR trgSimText, BSTR* trgText,
                            INT* errCode) override;
    HRESULT GetFullPath(BSTR fname, BSTR* fullpath, INT* errCode) override;

    // IZRDictionaryInformation
    HRESULT GetErrorMessage(INT errCode, BSTR UILanguage, BSTR* errMsg) override;
    HRESULT GetAvailableDictionaries(LONG typeDict, VARIANT* varMangledNameDicts, INT* errCode) override;
    HRESULT CreateDictionary(LONG typeDict, BSTR dictName, INT* errCode) override;
    HRESULT DeleteDictionary(LONG typeDict, BSTR dictName, INT* errCode) override;
    HRESULT RenameDictionary(LONG typeDict, BSTR dictNewName, BSTR dictOldName, INT* errCode) override;
    HRESULT GetDictionaryFilePath(LONG typeDict, BSTR dictName, BSTR* bstrFullPath) override;
    HRESULT GetDictionaryMangledName(LONG typeDict, BSTR dictName, BSTR* bstrMangledName) override;
    HRESULT LimitNewFileName(LONG typeDict, INT* nLimit) override;
    HRESULT IsValidNewFileName(LONG typeDict, BSTR prettyName, INT* errCode) override;

    // IAlternateWord3 (TranslationEngineAlternates.cpp): a JeAlternateWordsInfo
    // for the word at srcWordStart of the sentence, of matrix record
    // dictWordLen (0xFFFFFFFF: none); an empty sentence gives E_INVALIDARG.
    HRESULT GenerateAlternateWords(BSTR origSrcSentence, UINT srcWordStart, UINT srcWordEnd, UINT srcPOS,
                                   BSTR trgWord, UINT trgPOS, UINT dictWordLen,
                                   IDispatch** alternateWordsInfo) override;
    // IAlternateTranslation2: one sentence of the source, its translation and
    // then up to maxAlternates - 1 (at most three) alternative translations
    // to the sink; maxAlternates below 2 gives E_INVALIDARG.
    HRESULT GenerateAlternates(IDispatch* translationSrc, IDispatch* translationSink, IDispatch* translationContext,
                               UINT maxAlternates, UINT selStart, UINT selEnd, IDispatch* ErrorInterface) override;

    // ISentenceEndFinder3: positions count the caller's characters, every
    // line break two (CR LF). FindNextEnd: the end of the sentence at
    // startFrom (startFrom when none is left). FindNextEndsTimed: the ends
    // from startFrom on while the elapsed tick time is within millisec (at
    // least one when a sentence is left), as VT_ARRAY | VT_UI4. A null
    // source gives E_INVALIDARG; failures go to errorInterface.
    HRESULT FindNextEnd(IDispatch* translationSource, UINT startFrom, IDispatch* errorInterface,
                        UINT* sentenceEnd) override;
    HRESULT FindNextEndsTimed(IDispatch* translationSource, UINT startFrom, IDispatch* errorInterface,
                              UINT millisec, VARIANT* sentenceEnds) override;

    // ITranslationContextProducer: HasContext 1 when HTML or SGML is on.
    // BuildContext: the open elements at the end of the source, starting
    // from initialContext's strings, as a new TranslationContext; null with
    // markup off; a null source E_INVALIDARG; failures go to the engine's
    // error interface and give E_FAIL.
    HRESULT HasContext(LONG* result) override;
    HRESULT BuildContext(IDispatch* initialContext, IDispatch* translationSource,
                         IDispatch** resultContext) override;

  private:
    ComPtr<IDispatch> EnsurePreferences();

    EngineHeldObjects held_;
    JeEngineDictionaryLists lists_;
    // The user-file interfaces' bodies; each engine object keeps its own
    // name-check result.
    JeTmaEditing memories_{[this] { return EnsurePreferences(); }};
    JeDictionaryInformation userFiles_{[this] { return EnsurePreferences(); }};
};

// A new engine in this process (one reference, handed to `result`).
HRESULT CreateTranslationEngine(ITranslationEngine3** result);

// The engine's class object for a server or a host that makes engines in
// its own process; each instance holds a module lock.
HRESULT GetTranslationEngineClassObject(REFIID iid, void** factory);

}  // namespace pennaro::je
