#pragma once
// Engine objects without an engine, for the tests of what drives engines:
// a preference set (kept as named texts, stored and loaded in the engine's
// stream form, with a table of dictionary checks), an engine that answers
// a marked translation synchronously (TranslateOneSentence) or as a
// background job on a thread of its own (StartTranslation), and an engine
// specification that makes such engines.
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/CoClass.h"
#include "platform/com/Core.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "platform/interfaces/EngineLocator.h"

namespace pennaro::testing {

// What the fake preferences answer ValidateDictionary for a name.
struct DictionaryChecks {
    std::set<std::u16string> failing;    // E_FAIL
    std::set<std::u16string> notLoaded;  // S_FALSE
};

class PENNARO_MODULE_LOCAL FakePreferences
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<FakePreferences, ITranslationPreferences2>,
      public IPersistStream {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    // Held through its preference interface (it has two IUnknowns).
    static ComPtr<ITranslationPreferences2> Make(
        std::map<std::u16string, std::u16string> values = {}, DictionaryChecks checks = {});
    // The fake behind a set made by Make (or by a fake engine).
    static FakePreferences* Of(IUnknown* preferences);

    std::map<std::u16string, std::u16string> Values();
    std::u16string Value(const std::u16string& tag);
    int Loads() const { return loads_; }

    // An absent tag: E_INVALIDARG.
    HRESULT get_Preference(BSTR tag, BSTR* value) override;
    HRESULT put_Preference(BSTR tag, BSTR value) override;
    HRESULT ClearPreference(BSTR tag) override;
    HRESULT ClearAllPreferences() override;
    HRESULT get_PreferenceTags(VARIANT*) override { return E_NOTIMPL; }
    HRESULT get_ChangeCount(UINT*) override { return E_NOTIMPL; }
    HRESULT IncrementChangeCount() override { return E_NOTIMPL; }
    HRESULT Clone(IDispatch** copy) override;
    HRESULT MergeInPreferences(IDispatch*) override { return E_NOTIMPL; }
    HRESULT Validate(IDispatch*) override { return S_OK; }
    HRESULT ValidateDictionary(BSTR name, IDispatch*) override;
    HRESULT get_DictionarySuffixes(VARIANT*) override { return E_NOTIMPL; }
    HRESULT IsSystemDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsTechnicalDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsUserDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsTMADictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsSEFDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsPreEditDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT IsPostEditDictionaryName(BSTR, LONG*) override { return E_NOTIMPL; }

    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT IsDirty() override { return S_FALSE; }
    // The stored form of the engine's preference sets; all or nothing.
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    HRESULT GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }

  private:
    std::mutex lock_;
    std::map<std::u16string, std::u16string> values_;
    DictionaryChecks checks_;
    std::atomic<int> loads_{0};
};

// How a fake engine behaves; shared by the engines one specification makes.
struct FakeEngineBehaviour {
    // The defaults GetDefaultPreferences answers (a new set each time).
    std::map<std::u16string, std::u16string> defaults;
    DictionaryChecks checks;
    // TranslateOneSentence: the translation of a text; an empty function
    // answers "訳(" + text + ")".
    std::function<std::u16string(const std::u16string&)> translate;
    HRESULT translateFails = S_OK;  // a failing HRESULT makes every call fail
    // Jobs: each writes "訳(" + source + ")" in one chunk, then Done(1);
    // with holdJobs they wait until terminated and end with Done(0).
    bool holdJobs = false;
};

class PENNARO_MODULE_LOCAL FakeEngine : public CComObjectRootEx<CComMultiThreadModel>,
                                        public IDispatchImpl<FakeEngine, ITranslationEngine3> {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    static ComPtr<FakeEngine> Make(std::shared_ptr<FakeEngineBehaviour> behaviour,
                                   IDispatch* specification);
    void FinalRelease();

    // What the engine was given, for tests.
    ComPtr<IDispatch> CurrentPreferences();
    std::vector<std::u16string> Translated();
    // The values of the engine's preferences at each TranslateOneSentence
    // and at each job's start.
    std::vector<std::map<std::u16string, std::u16string>> PreferencesAtTranslation();
    int JobsStarted() const { return jobsStarted_; }
    // Waits for every job thread to end.
    void JoinJobs();

    HRESULT get_TranslationEngineSpecification(IDispatch** specification) override;
    HRESULT ShallowClone(IDispatch**) override { return E_NOTIMPL; }
    HRESULT get_Preferences(IDispatch** preferences) override;
    HRESULT put_Preferences(IDispatch* preferences) override;
    HRESULT get_ErrorInterface(IDispatch**) override { return E_NOTIMPL; }
    HRESULT put_ErrorInterface(IDispatch*) override { return S_OK; }
    HRESULT GetDefaultPreferences(IDispatch** preferences) override;
    HRESULT Translate(BSTR, BSTR*) override { return E_NOTIMPL; }
    HRESULT TranslateOneSentence(BSTR source, BSTR* translated) override;
    HRESULT StartTranslation(IDispatch* source, IDispatch* sink, IDispatch* progress,
                             IDispatch* context, IDispatch** job) override;

  private:
    std::shared_ptr<FakeEngineBehaviour> behaviour_;
    // The engine specification object that made it, which keeps its engines: not held,
    // or the two would keep each other.
    IDispatch* specification_ = nullptr;
    std::mutex lock_;
    ComPtr<IDispatch> preferences_;
    std::vector<std::u16string> translated_;
    std::vector<std::map<std::u16string, std::u16string>> seenPreferences_;
    std::vector<std::thread> jobs_;
    std::atomic<int> jobsStarted_{0};
};

class PENNARO_MODULE_LOCAL FakeSpecification
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<FakeSpecification, ITranslationEngineSpecification> {
  public:
    static const InterfaceEntry* GetInterfaceMap();
    static ComPtr<FakeSpecification> Make(std::u16string fullName, std::u16string pair,
                                          std::shared_ptr<FakeEngineBehaviour> behaviour);

    int EnginesMade() const { return enginesMade_; }
    // The engines made so far.
    std::vector<ComPtr<FakeEngine>> Engines();

    HRESULT get_FullName(BSTR* value) override;
    HRESULT get_VersionIndependentFullName(BSTR* value) override;
    HRESULT get_FamilyName(BSTR* value) override;
    HRESULT get_MajorVersionName(BSTR* value) override;
    HRESULT get_DetailedVersionInfo(BSTR* value) override;
    HRESULT get_LanguagePair(BSTR* value) override;
    HRESULT get_SourceLanguage(BSTR* value) override;
    HRESULT get_TargetLanguage(BSTR* value) override;
    HRESULT get_TranslationEngineProgID(BSTR* value) override;
    HRESULT get_PreferencesEditorProgID(BSTR* value) override;
    HRESULT get_DictionaryBrowserProgID(BSTR* value) override;
    HRESULT get_UserDictionaryEditorProgID(BSTR* value) override;
    HRESULT get_REDOzavirProgID(BSTR* value) override;
    HRESULT get_FuzzyMatchEditorProgID(BSTR* value) override;
    HRESULT GetRemoteTranslationEngine(IDispatch** engine) override;

  private:
    std::u16string fullName_;
    std::u16string pair_;
    std::shared_ptr<FakeEngineBehaviour> behaviour_;
    std::mutex lock_;
    std::vector<ComPtr<FakeEngine>> engines_;
    std::atomic<int> enginesMade_{0};
};

// Registers the locator's type library in the test's configuration: the
// late-bound calls on a (fake) specification need it.
void RegisterSpecificationTypeLibrary();

// A new object of a test class, held by the returned pointer.
template <typename T, typename Held = T>
ComPtr<Held> MakeFakeObject() {
    CComObjectNoLock<T>* made = nullptr;
    if (FAILED(CComObjectNoLock<T>::CreateInstance(&made))) return {};
    return ComPtr<Held>(static_cast<Held*>(made));
}

}  // namespace pennaro::testing
