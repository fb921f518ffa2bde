#pragma once
// The E-to-J engine object every client creates to translate English. It
// answers ITranslationEngine3 (and IDispatch over it), ITMAEditing (the
// user's translation-memory archive files, TmaEditing.cpp),
// IZRDictionaryInformation (the user's files of every kind by a kind code,
// DictionaryInformation.cpp), ISentenceEndFinder3 (SentenceEndFinding.h),
// the side services IScanForUndefinedWords, IPOSSettingRegistry,
// IFinePOSInfo, ITokenInfo, IFeaturesSupported, ITranslationContextProducer,
// IQuillonFileAnalyzer, IAlternateTranslation2 and IAlternateWord3 (each in
// its own file), IDictionaryBrowsingFinder
// and ISupportErrorInfo (S_OK for ITranslationEngine3 alone); the engine's other
// interfaces come with the services that build them and answer E_NOINTERFACE
// until then.
// Each live engine holds one lock on its server module.
//
// Preferences and error interface: what later translations use, read when a
// translation starts (EngineHeldObjects.h). get_Preferences first makes the
// default set when none is held (EnsurePreferences).
//
// Translations run as background jobs (CreateBackgroundTranslation) whose
// worker plans its chain through the engine's job planner.
//   StartTranslation     a job over the caller's source, sink and progress,
//                        started with the engine's preferences and error
//                        interface; a null source or sink (or no
//                        preferences) gives E_INVALIDARG and a null job.
//   Translate,           the text through a MemoryTranslationSource into a
//   TranslateOneSentence a MemoryTranslationSink, waiting for the job's
//                        Done: S_OK with the text produced, also after a
//                        failed job (its failure goes to the error interface).
#include <mutex>
#include <string>
#include <vector>

#include "engine/common/EngineHeldObjects.h"
#include "engine/ej/pipeline/BackgroundTranslation.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EjTranslationEngine.h"

namespace pennaro {

// The program folder's dictionary lists as an engine keeps them (each list
// is read once per folder and copied into every engine).
struct EngineDictionaryLists {
    std::vector<std::u16string> builtIn;
    std::vector<std::u16string> defaults;
    std::vector<std::u16string> technicalFiles;
    std::vector<std::u16string> technicalNames;
};

class PENNARO_MODULE_LOCAL TranslationEngine
    : public CComObjectRootEx<CComMultiThreadModel>,
      public CComCoClass<TranslationEngine, &SorelEJTranslationEngineLib::CLSID_TranslationEngine>,
      public IDispatchImpl<TranslationEngine, ITranslationEngine3>,
      public ISupportErrorInfo,
      public IDispatchImpl<TranslationEngine, ITMAEditing>,
      public IDispatchImpl<TranslationEngine, IZRDictionaryInformation>,
      public IDispatchImpl<TranslationEngine, ISentenceEndFinder3>,
      public IDispatchImpl<TranslationEngine, IScanForUndefinedWords>,
      public IDispatchImpl<TranslationEngine, IPOSSettingRegistry>,
      public IDispatchImpl<TranslationEngine, IFinePOSInfo>,
      public IDispatchImpl<TranslationEngine, ITokenInfo>,
      public IDispatchImpl<TranslationEngine, IDictionaryBrowsingFinder>,
      public IDispatchImpl<TranslationEngine, IFeaturesSupported>,
      public IDispatchImpl<TranslationEngine, ITranslationContextProducer>,
      public IDispatchImpl<TranslationEngine, IQuillonFileAnalyzer>,
      public IDispatchImpl<TranslationEngine, IAlternateTranslation2>,
      public IDispatchImpl<TranslationEngine, IAlternateWord3> {
  public:
    static constexpr bool kAggregatable = false;

    static const InterfaceEntry* GetInterfaceMap();

    HRESULT FinalConstruct();
    void FinalRelease();

    // The planner of this engine's jobs (by default the preferences' plain
    // chain over the program folder's tables); set before the first
    // translation.
    void SetJobPlanner(TranslationJobPlanner planner) { planner_ = std::move(planner); }
    // The object behind an engine made in this process (through
    // CreateTranslationEngine or the class object below), for a host that
    // sets its job planner; never for an engine reached through a proxy.
    static TranslationEngine* InProcess(ITranslationEngine3* engine) {
        return static_cast<TranslationEngine*>(engine);
    }
    const EngineDictionaryLists& DictionaryLists() const { return lists_; }

    // Translate with a start context (null for none).
    virtual HRESULT TranslateWithContext(BSTR text, IDispatch* startContext,
                                         BSTR* translatedText);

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

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // ITMAEditing
    HRESULT GetErrorMessage(INT errCode, BSTR* errMsg) override;
    HRESULT GetDictionariesList(VARIANT* varDicts, INT* errCode) override;
    HRESULT CreateDictionary(BSTR dictName, INT* errCode) override;
    HRESULT RemoveDictionary(BSTR dictName, INT* errCode) override;
    HRESULT Import(BSTR dictName, BSTR importFile, BSTR errLogFile, IDispatch* dispProgress,
                   INT* errCode) override;
    HRESULT Export(BSTR dictName, BSTR exportFile, INT dumpFormat, INT* dumpItems,
                   INT* errCode) override;
    HRESULT AddEntry(BSTR dictName, BSTR srcText, BSTR trgText, INT* errCode) override;
    HRESULT DelEntry(BSTR dictName, BSTR srcText, BSTR trgText, INT* errCode) override;
    HRESULT FindSimilarSentences(BSTR srcText, INT nMinSim, INT nMax, VARIANT* varDictNames,
                                 VARIANT* varSims, VARIANT* varSimSrcs, VARIANT* varSimTgts,
                                 INT* errCode) override;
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

    // The engine's operations on the user's files behind
    // IZRDictionaryInformation, one pair per kind (UserFileOperations.h): a
    // null name is E_FAIL, a name that could reach outside the kind's folder
    // E_INVALIDARG with nothing made or removed; the result of the file
    // operation goes to errCode.
    virtual HRESULT CreateUserDictionaryFile(BSTR name, INT* errCode);
    virtual HRESULT DeleteUserDictionaryFile(BSTR name, INT* errCode);
    virtual HRESULT CreateLearningFolder(BSTR name, INT* errCode);
    virtual HRESULT DeleteLearningFolder(BSTR name, INT* errCode);
    virtual HRESULT CreateSentenceEndRuleFile(BSTR name, INT* errCode);
    virtual HRESULT DeleteSentenceEndRuleFile(BSTR name, INT* errCode);
    virtual HRESULT CreatePreEditRuleFile(BSTR name, INT* errCode);
    virtual HRESULT DeletePreEditRuleFile(BSTR name, INT* errCode);
    virtual HRESULT CreatePostEditRuleFile(BSTR name, INT* errCode);
    virtual HRESULT DeletePostEditRuleFile(BSTR name, INT* errCode);

    // ISentenceEndFinder3
    HRESULT FindNextEnd(IDispatch* translationSource, UINT startFrom, IDispatch* errorInterface,
                        UINT* sentenceEnd) override;
    HRESULT FindNextEndsTimed(IDispatch* translationSource, UINT startFrom,
                              IDispatch* errorInterface, UINT millisec,
                              VARIANT* sentenceEnds) override;

    // IScanForUndefinedWords (UndefinedWordScan.h)
    HRESULT GetNextUndefinedWord(IUnknown* translationSrc, UINT* wordOffset, UINT* wordLen,
                                 IUnknown* errorInterface) override;
    HRESULT GuessPossibleMisspellings(BSTR srcWord, VARIANT* suggestions) override;

    // IPOSSettingRegistry and IFinePOSInfo (POSSettingRegistry.h)
    HRESULT GetSettablePOSNames(VARIANT* posNames) override;
    HRESULT AdjustPOSes(BSTR sentenceText, VARIANT* starts, VARIANT* lengths,
                        VARIANT* names) override;
    HRESULT GetHighLevelPOSName(UINT fineSrcPosID, BSTR* name) override;

    // ITokenInfo (TokenInfo.h)
    HRESULT GetEngineTokens(IDispatch* preferences, BSTR text, VARIANT* tokenIds,
                            VARIANT* tokenTexts) override;
    HRESULT GetSimpleTokens(BSTR text, VARIANT* tokenIds, VARIANT* tokenTexts) override;

    // IDictionaryBrowsingFinder: E_NOTIMPL until the engine has a browsing
    // object to hand out.
    HRESULT GetDictionaryBrowsingInterface(IDispatch* preferences, IDispatch** result) override;

    // IFeaturesSupported and ITranslationContextProducer (TranslationContexts.h)
    HRESULT FeatureSupported(BSTR featureName, LONG* supported) override;
    HRESULT HasContext(LONG* result) override;
    HRESULT BuildContext(IDispatch* initialContext, IDispatch* translationSource,
                         IDispatch** resultContext) override;

    // IQuillonFileAnalyzer (engine/common/markup/SGMLFileAnalyzer.h)
    HRESULT AnalyzeFile(BSTR fileName, IDispatch* translationSrc, IDispatch** docTypeObject) override;

    // IAlternateTranslation2 (AlternateTranslations.h): through the engine's
    // job planner; maxAlternates is accepted and not consulted (clients cut
    // the list themselves).
    HRESULT GenerateAlternates(IDispatch* translationSrc, IDispatch* translationSink,
                               IDispatch* translationContext, UINT maxAlternates, UINT selStart, UINT selEnd,
                               IDispatch* errorInterface) override;

    // IAlternateWord3 (AlternateWordsInfo.h): the alternate words of the
    // word cut from the sentence (E_INVALIDARG when it is empty), read with
    // the engine's preferences.
    HRESULT GenerateAlternateWords(BSTR origSrcSentence, UINT srcWordStart, UINT srcWordEnd, UINT srcPOS,
                                   BSTR trgWord, UINT trgPOS, UINT dictWordLen,
                                   IDispatch** alternateWordsInfo) override;

  private:
    // The held preferences, the default set made and kept first when none
    // is held (a failure there leaves none); null when there still are none.
    ComPtr<IDispatch> EnsurePreferences();
    ComPtr<IDispatch> HeldErrorInterface();

    EngineHeldObjects held_;
    EngineDictionaryLists lists_;
    TranslationJobPlanner planner_;
};

// The engine's class object for a host that makes engines in its own
// process; each instance holds a module lock.
HRESULT GetTranslationEngineClassObject(REFIID iid, void** factory);

// A new engine (one reference, in `result`) whose jobs plan their chain
// through `planner`.
HRESULT CreateTranslationEngine(TranslationJobPlanner planner, ITranslationEngine3** result);

}  // namespace pennaro
