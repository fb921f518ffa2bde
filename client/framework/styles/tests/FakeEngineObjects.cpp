#include "client/framework/styles/tests/FakeEngineObjects.h"

#include <unistd.h>

#include <condition_variable>

#include "engine/common/PreferenceStore.h"
#include "engine/common/StoredPreferences.h"
#include "platform/com/Bstr.h"
#include "platform/com/TypeLibrary.h"
#include "platform/interfaces/TranslationCaller.h"

namespace pennaro::testing {

namespace {

BSTR NewBstr(std::u16string_view text) {
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

std::u16string Marked(std::u16string_view text) {
    return u"訳(" + std::u16string(text) + u")";
}

// The job a fake engine hands back: Terminate ends a held job.
class PENNARO_MODULE_LOCAL FakeJob : public CComObjectRootEx<CComMultiThreadModel>,
                                     public IDispatchImpl<FakeJob, IBackgroundTranslation2> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<FakeJob, IBackgroundTranslation2>(),
            InterfaceEntryOf<FakeJob, IDispatch, IBackgroundTranslation2>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT Terminate() override {
        std::lock_guard guard(lock_);
        terminated_ = true;
        changed_.notify_all();
        return S_OK;
    }
    HRESULT get_Progress(INT*) override { return E_NOTIMPL; }
    HRESULT get_Running(LONG*) override { return E_NOTIMPL; }
    HRESULT Start(IDispatch*, IDispatch*, IDispatch*, IDispatch*, IDispatch*, IDispatch*) override {
        return E_NOTIMPL;
    }
    HRESULT get_TranslationContextResult(IDispatch**) override { return E_NOTIMPL; }

    bool Terminated() {
        std::lock_guard guard(lock_);
        return terminated_;
    }
    void WaitUntilTerminated() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return terminated_; });
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool terminated_ = false;
};

}  // namespace

const InterfaceEntry* FakePreferences::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<FakePreferences, ITranslationPreferences2>(),
        InterfaceEntryOf<FakePreferences, IDispatch, ITranslationPreferences2>(),
        InterfaceEntryOf<FakePreferences, IPersistStream>(),
        InterfaceEntryOf<FakePreferences, IPersist, IPersistStream>(), InterfaceMapEnd()};
    return map;
}

ComPtr<ITranslationPreferences2> FakePreferences::Make(
    std::map<std::u16string, std::u16string> values, DictionaryChecks checks) {
    ComPtr<ITranslationPreferences2> made =
        MakeFakeObject<FakePreferences, ITranslationPreferences2>();
    Of(made.Get())->values_ = std::move(values);
    Of(made.Get())->checks_ = std::move(checks);
    return made;
}

FakePreferences* FakePreferences::Of(IUnknown* preferences) {
    ComPtr<ITranslationPreferences2> typed;
    if (preferences == nullptr ||
        FAILED(preferences->QueryInterface(IID_ITranslationPreferences2, typed.AsOutVoid()))) {
        return nullptr;
    }
    return static_cast<FakePreferences*>(typed.Get());
}

std::map<std::u16string, std::u16string> FakePreferences::Values() {
    std::lock_guard guard(lock_);
    return values_;
}

std::u16string FakePreferences::Value(const std::u16string& tag) {
    std::lock_guard guard(lock_);
    const auto found = values_.find(tag);
    return found == values_.end() ? std::u16string() : found->second;
}

HRESULT FakePreferences::get_Preference(BSTR tag, BSTR* value) {
    if (value == nullptr) return E_POINTER;
    *value = nullptr;
    std::lock_guard guard(lock_);
    const auto found = values_.find(std::u16string(BstrView(tag)));
    if (found == values_.end()) return E_INVALIDARG;
    *value = NewBstr(found->second);
    return S_OK;
}

HRESULT FakePreferences::put_Preference(BSTR tag, BSTR value) {
    std::lock_guard guard(lock_);
    values_[std::u16string(BstrView(tag))] = std::u16string(BstrView(value));
    return S_OK;
}

HRESULT FakePreferences::ClearPreference(BSTR tag) {
    std::lock_guard guard(lock_);
    values_.erase(std::u16string(BstrView(tag)));
    return S_OK;
}

HRESULT FakePreferences::ClearAllPreferences() {
    std::lock_guard guard(lock_);
    values_.clear();
    return S_OK;
}

HRESULT FakePreferences::Clone(IDispatch** copy) {
    if (copy == nullptr) return E_POINTER;
    *copy = Make(Values(), checks_).Detach();
    return S_OK;
}

HRESULT FakePreferences::ValidateDictionary(BSTR name, IDispatch*) {
    const std::u16string text(BstrView(name));
    if (checks_.failing.count(text)) return E_FAIL;
    if (checks_.notLoaded.count(text)) return S_FALSE;
    return S_OK;
}

HRESULT FakePreferences::Load(IStream* stream) {
    std::vector<PreferenceStore::Pair> pairs;
    const HRESULT hr = ReadStoredPreferences(stream, pairs);
    if (FAILED(hr)) return hr;
    ++loads_;
    std::lock_guard guard(lock_);
    values_.clear();
    for (auto& [tag, value] : pairs) values_[tag] = value;
    return S_OK;
}

HRESULT FakePreferences::Save(IStream* stream, BOOL) {
    std::vector<PreferenceStore::Pair> pairs;
    for (const auto& [tag, value] : Values()) pairs.emplace_back(tag, value);
    return WriteStoredPreferences(stream, pairs);
}

const InterfaceEntry* FakeEngine::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<FakeEngine, ITranslationEngine3>(),
        InterfaceEntryOf<FakeEngine, IDispatch, ITranslationEngine3>(), InterfaceMapEnd()};
    return map;
}

ComPtr<FakeEngine> FakeEngine::Make(std::shared_ptr<FakeEngineBehaviour> behaviour,
                                    IDispatch* specification) {
    ComPtr<FakeEngine> made = MakeFakeObject<FakeEngine>();
    made->behaviour_ = std::move(behaviour);
    made->specification_ = specification;
    ComPtr<IDispatch> defaults;
    made->GetDefaultPreferences(&defaults);
    made->preferences_ = defaults;
    return made;
}

void FakeEngine::FinalRelease() {
    JoinJobs();
}

void FakeEngine::JoinJobs() {
    std::vector<std::thread> jobs;
    {
        std::lock_guard guard(lock_);
        jobs.swap(jobs_);
    }
    for (std::thread& job : jobs) job.join();
}

ComPtr<IDispatch> FakeEngine::CurrentPreferences() {
    std::lock_guard guard(lock_);
    return preferences_;
}

std::vector<std::u16string> FakeEngine::Translated() {
    std::lock_guard guard(lock_);
    return translated_;
}

std::vector<std::map<std::u16string, std::u16string>> FakeEngine::PreferencesAtTranslation() {
    std::lock_guard guard(lock_);
    return seenPreferences_;
}

HRESULT FakeEngine::get_TranslationEngineSpecification(IDispatch** specification) {
    if (specification == nullptr) return E_POINTER;
    *specification = ComPtr<IDispatch>(specification_).Detach();
    return *specification ? S_OK : E_FAIL;
}

HRESULT FakeEngine::get_Preferences(IDispatch** preferences) {
    if (preferences == nullptr) return E_POINTER;
    *preferences = CurrentPreferences().Detach();
    return S_OK;
}

HRESULT FakeEngine::put_Preferences(IDispatch* preferences) {
    std::lock_guard guard(lock_);
    preferences_ = preferences;
    return S_OK;
}

HRESULT FakeEngine::GetDefaultPreferences(IDispatch** preferences) {
    if (preferences == nullptr) return E_POINTER;
    *preferences = FakePreferences::Make(behaviour_->defaults, behaviour_->checks).Detach();
    return S_OK;
}

namespace {

std::map<std::u16string, std::u16string> ValuesOf(IDispatch* preferences) {
    FakePreferences* fake = FakePreferences::Of(preferences);
    return fake ? fake->Values() : std::map<std::u16string, std::u16string>{};
}

}  // namespace

HRESULT FakeEngine::TranslateOneSentence(BSTR source, BSTR* translated) {
    if (translated == nullptr) return E_POINTER;
    *translated = nullptr;
    const std::u16string text(BstrView(source));
    {
        std::lock_guard guard(lock_);
        translated_.push_back(text);
        seenPreferences_.push_back(ValuesOf(preferences_.Get()));
    }
    if (FAILED(behaviour_->translateFails)) return behaviour_->translateFails;
    *translated = NewBstr(behaviour_->translate ? behaviour_->translate(text) : Marked(text));
    return S_OK;
}

HRESULT FakeEngine::StartTranslation(IDispatch* source, IDispatch* sink, IDispatch* progress,
                                     IDispatch*, IDispatch** job) {
    if (job == nullptr) return E_POINTER;
    *job = nullptr;
    ComPtr<ITranslationSource> reader;
    ComPtr<ITranslationSink> writer;
    ComPtr<ISimpleTranslationProgress> done;
    if (source == nullptr ||
        FAILED(source->QueryInterface(IID_ITranslationSource, reader.AsOutVoid())) ||
        sink == nullptr || FAILED(sink->QueryInterface(IID_ITranslationSink, writer.AsOutVoid())) ||
        progress == nullptr ||
        FAILED(progress->QueryInterface(IID_ISimpleTranslationProgress, done.AsOutVoid()))) {
        return E_INVALIDARG;
    }
    ComPtr<FakeJob> started = MakeFakeObject<FakeJob>();
    const bool hold = behaviour_->holdJobs;
    ++jobsStarted_;
    std::lock_guard guard(lock_);
    seenPreferences_.push_back(ValuesOf(preferences_.Get()));
    jobs_.emplace_back([this, reader, writer, done, started, hold] {
        std::u16string text;
        for (;;) {
            Bstr chunk;
            if (FAILED(reader->ReadCharacters(&chunk)) || chunk.View().empty()) break;
            text += chunk.View();
        }
        {
            std::lock_guard record(lock_);
            translated_.push_back(text);
        }
        if (hold) {
            started->WaitUntilTerminated();
            done->Done(0);
            return;
        }
        if (!started->Terminated()) writer->WriteCharacters(Bstr(Marked(text)).Get());
        done->Done(started->Terminated() ? 0 : 1);
    });
    *job = static_cast<IBackgroundTranslation2*>(ComPtr<FakeJob>(started).Detach());
    return S_OK;
}

const InterfaceEntry* FakeSpecification::GetInterfaceMap() {
    static constexpr InterfaceEntry map[] = {
        InterfaceEntryOf<FakeSpecification, ITranslationEngineSpecification>(),
        InterfaceEntryOf<FakeSpecification, IDispatch, ITranslationEngineSpecification>(),
        InterfaceMapEnd()};
    return map;
}

ComPtr<FakeSpecification> FakeSpecification::Make(std::u16string fullName, std::u16string pair,
                                                  std::shared_ptr<FakeEngineBehaviour> behaviour) {
    ComPtr<FakeSpecification> made = MakeFakeObject<FakeSpecification>();
    made->fullName_ = std::move(fullName);
    made->pair_ = std::move(pair);
    made->behaviour_ = std::move(behaviour);
    return made;
}

std::vector<ComPtr<FakeEngine>> FakeSpecification::Engines() {
    std::lock_guard guard(lock_);
    return engines_;
}

namespace {

HRESULT Text(std::u16string_view text, BSTR* value) {
    if (value == nullptr) return E_POINTER;
    *value = NewBstr(text);
    return S_OK;
}

}  // namespace

HRESULT FakeSpecification::get_FullName(BSTR* value) {
    return Text(fullName_, value);
}
HRESULT FakeSpecification::get_VersionIndependentFullName(BSTR* value) {
    return Text(fullName_, value);
}
HRESULT FakeSpecification::get_FamilyName(BSTR* value) {
    return Text(u"PennaroV6", value);
}
HRESULT FakeSpecification::get_MajorVersionName(BSTR* value) {
    return Text(u"", value);
}
HRESULT FakeSpecification::get_DetailedVersionInfo(BSTR* value) {
    return Text(u"", value);
}
HRESULT FakeSpecification::get_LanguagePair(BSTR* value) {
    return Text(pair_, value);
}
HRESULT FakeSpecification::get_SourceLanguage(BSTR* value) {
    return Text(u"", value);
}
HRESULT FakeSpecification::get_TargetLanguage(BSTR* value) {
    return Text(u"", value);
}
HRESULT FakeSpecification::get_TranslationEngineProgID(BSTR* value) {
    return Text(u"", value);
}
HRESULT FakeSpecification::get_PreferencesEditorProgID(BSTR* value) {
    return Text(u"", value);
}
HRESULT FakeSpecification::get_DictionaryBrowserProgID(BSTR* value) {
    return Text(u"", value);
}
HRESULT FakeSpecification::get_UserDictionaryEditorProgID(BSTR* value) {
    return Text(u"", value);
}
HRESULT FakeSpecification::get_REDOzavirProgID(BSTR* value) {
    return Text(u"", value);
}
HRESULT FakeSpecification::get_FuzzyMatchEditorProgID(BSTR* value) {
    return Text(u"", value);
}

HRESULT FakeSpecification::GetRemoteTranslationEngine(IDispatch** engine) {
    if (engine == nullptr) return E_POINTER;
    ComPtr<FakeEngine> made =
        FakeEngine::Make(behaviour_, static_cast<ITranslationEngineSpecification*>(this));
    ++enginesMade_;
    {
        std::lock_guard guard(lock_);
        engines_.push_back(made);
    }
    *engine = static_cast<ITranslationEngine3*>(made.Detach());
    return S_OK;
}

void RegisterSpecificationTypeLibrary() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return;
    const std::u16string program(path, path + length);
    ComPtr<ITypeLib> library;
    if (SUCCEEDED(TypeLibraryOf(TypeLibrary_TranslationEngineLocatorLib(), &library))) {
        RegisterTypeLib(library.Get(), program.c_str(), nullptr);
    }
}

}  // namespace pennaro::testing
