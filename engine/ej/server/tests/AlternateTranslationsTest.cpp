// The engine's alternate sentence translations over the bundled data: the
// caller's one sentence through GenerateAlternates to the caller's sink, the
// interface clients test for, the context and preferences it reads, what it
// gives back on failures, and the core's lock left free while the sink runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/PreferencesAccessor.h"
#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/ej/core/LinguisticCoreLock.h"
#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/ej/pipeline/TranslationGate.h"
#include "engine/ej/pipeline/tests/FakeTranslationSinks.h"
#include "engine/ej/pipeline/tests/FakeTranslationSources.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/server/tests/EngineOverDataTest.h"
#include "engine/ej/service/ProgramFolder.h"
#include "platform/com/Bstr.h"

namespace pennaro::testing {
namespace {

constexpr UINT kNone = 0xFFFFFFFF;
constexpr auto kBound = std::chrono::seconds(60);

// Whether another thread can take the core's lock and the gate exclusively
// within the bound.
bool LocksAreFree() {
    if (!LockIsFree()) return false;
    auto gate = std::async(std::launch::async, [] {
        ProcessTranslationGate().LockExclusive();
        ProcessTranslationGate().UnlockExclusive();
    });
    return gate.wait_for(kBound) == std::future_status::ready;
}

// A context object that counts every call made to it, reference counting
// included, and offers IStringArrayTranslationContext only when asked to.
class PENNARO_MODULE_LOCAL RecordingContext : public CComObjectRootEx<CComMultiThreadModel>,
                                              public IDispatchImpl<RecordingContext, IStringArrayTranslationContext> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<RecordingContext, IDispatch, IStringArrayTranslationContext>(),
            InterfaceEntryOf<RecordingContext, IStringArrayTranslationContext>(), InterfaceMapEnd()};
        return map;
    }
    static HRESULT InternalQueryInterface(void* object, const InterfaceEntry* map, REFIID iid, void** result) {
        auto* self = static_cast<RecordingContext*>(object);
        ++self->calls;
        if (!self->offersStrings && iid == IID_IStringArrayTranslationContext) {
            *result = nullptr;
            return E_NOINTERFACE;
        }
        return CComObjectRootEx::InternalQueryInterface(object, map, iid, result);
    }
    ULONG InternalAddRef() {
        ++calls;
        return CComObjectRootEx::InternalAddRef();
    }
    ULONG InternalRelease() {
        ++calls;
        return CComObjectRootEx::InternalRelease();
    }
    HRESULT GetStringCount(UINT* count) override {
        ++calls;
        *count = static_cast<UINT>(strings.size());
        return S_OK;
    }
    HRESULT GetString(UINT index, BSTR* value) override {
        ++calls;
        if (index >= strings.size() || index == failAt) return E_FAIL;
        *value = SysAllocString(strings[index].c_str());
        return S_OK;
    }

    std::atomic<int> calls{0};
    bool offersStrings = true;
    UINT failAt = kNone;  // the index whose GetString fails
    std::vector<std::u16string> strings;
};

class AlternateTranslationsTest : public EngineOverDataTest {
  protected:
    ComPtr<IAlternateTranslation2> Alternates() {
        ComPtr<IAlternateTranslation2> alternates;
        EXPECT_EQ(engine_->QueryInterface(IID_IAlternateTranslation2, alternates.AsOutVoid()), S_OK);
        return alternates;
    }
    // The texts the sink received for the sentence handed over as one
    // sentence of a splitting source.
    std::vector<std::u16string> Generate(const std::u16string& sentence, UINT start = kNone, UINT end = kNone,
                                         IDispatch* context = nullptr, UINT maxAlternates = 0,
                                         HRESULT expected = S_OK) {
        auto source = MakeObject<FakeSentenceSource>();
        source->sentences.push_back(FakeSentence{sentence, {}});
        auto sink = MakeObject<FancySink>();
        EXPECT_EQ(Alternates()->GenerateAlternates(static_cast<IPOSSettingTranslationSource*>(source.Get()),
                                                   static_cast<IFancyTranslationSink*>(sink.Get()), context,
                                                   maxAlternates, start, end, nullptr),
                  expected);
        std::vector<std::u16string> texts;
        for (const auto& call : sink->calls) texts.push_back(call.text);
        return texts;
    }
};

TEST_F(AlternateTranslationsTest, TheSentenceComesOutInSeveralWaysBestFirst) {
    Bstr plain;
    ASSERT_EQ(engine_->Translate(Bstr(u"I saw the bank.").Get(), &plain), S_OK);
    const std::vector<std::u16string> whole = Generate(u"I saw the bank.");
    ASSERT_GE(whole.size(), 2u);
    EXPECT_EQ(whole[0], plain.View());
    EXPECT_EQ(std::set<std::u16string>(whole.begin(), whole.end()).size(), whole.size());
    const std::vector<std::u16string> bank = Generate(u"I saw the bank.", 10, 14);
    ASSERT_GE(bank.size(), 2u);
    EXPECT_EQ(bank[0], plain.View());
    EXPECT_LT(bank.size(), whole.size());
    // A selection made backwards is the same selection.
    EXPECT_EQ(Generate(u"I saw the bank.", 14, 10), bank);
}

TEST_F(AlternateTranslationsTest, MaxAlternatesIsNotConsulted) {
    const std::vector<std::u16string> first = Generate(u"I saw the bank.", kNone, kNone, nullptr, 0);
    ASSERT_GE(first.size(), 2u);
    for (UINT most : {1u, 1000u}) EXPECT_EQ(Generate(u"I saw the bank.", kNone, kNone, nullptr, most), first);
}

TEST_F(AlternateTranslationsTest, ANullSourceOrSinkIsRefusedWithEveryLockFree) {
    auto source = MakeObject<FakeSentenceSource>();
    auto sink = MakeObject<FancySink>();
    IDispatch* const sources[] = {nullptr, static_cast<IPOSSettingTranslationSource*>(source.Get())};
    IDispatch* const sinks[] = {static_cast<IFancyTranslationSink*>(sink.Get()), nullptr};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Alternates()->GenerateAlternates(sources[i], sinks[i], nullptr, 0, kNone, kNone, nullptr),
                  E_INVALIDARG);
        EXPECT_TRUE(LocksAreFree());
    }
}

TEST_F(AlternateTranslationsTest, PlainPreferencesNeverTouchTheContext) {
    CComObject<RecordingContext>* context = nullptr;
    ASSERT_EQ(CComObject<RecordingContext>::CreateInstance(&context), S_OK);
    context->AddRef();
    context->strings = {u"<HTML>", u"<BODY>", u"<B>"};
    context->calls = 0;
    const std::vector<std::u16string> with =
        Generate(u"I saw the bank.", kNone, kNone, static_cast<IStringArrayTranslationContext*>(context));
    EXPECT_EQ(context->calls, 0);
    EXPECT_EQ(with, Generate(u"I saw the bank."));
    context->Release();
}

TEST_F(AlternateTranslationsTest, AMarkupContextWithoutStringsCountsAsNone) {
    SetPreference("HTML", "1");
    CComObject<RecordingContext>* context = nullptr;
    ASSERT_EQ(CComObject<RecordingContext>::CreateInstance(&context), S_OK);
    context->AddRef();
    context->strings = {u"<HTML>", u"<BODY>", u"<B>"};
    const std::u16string page = u"I saw the bank.</B>";
    auto* asContext = static_cast<IStringArrayTranslationContext*>(context);
    const std::vector<std::u16string> none = Generate(page, 10, 14);
    const std::vector<std::u16string> inside = Generate(page, 10, 14, asContext);
    ASSERT_GE(none.size(), 2u);
    EXPECT_NE(inside, none);  // the context's B is open already: it is not opened again
    context->offersStrings = false;
    EXPECT_EQ(Generate(page, 10, 14, asContext), none);
    // Strings that cannot all be read count as none too.
    context->offersStrings = true;
    context->failAt = 2;
    EXPECT_EQ(Generate(page, 10, 14, asContext), none);
    context->Release();
}

TEST_F(AlternateTranslationsTest, ASinkFailingOnItsSecondSentenceEndsTheCall) {
    auto source = MakeObject<FakeSentenceSource>();
    source->sentences.push_back(FakeSentence{u"I saw the bank.", {}});
    auto sink = MakeObject<FancySink>();
    sink->onCall = [&] {
        if (sink->calls.size() == 2) sink->result = E_ACCESSDENIED;
    };
    const auto log = MakeObject<RecordingErrorSink>();
    EXPECT_EQ(Alternates()->GenerateAlternates(static_cast<IPOSSettingTranslationSource*>(source.Get()),
                                               static_cast<IFancyTranslationSink*>(sink.Get()), nullptr, 0, kNone,
                                               kNone, static_cast<ITranslationError*>(log.Get())),
              E_ACCESSDENIED);
    EXPECT_EQ(sink->calls.size(), 2u);
    EXPECT_TRUE(LocksAreFree());
    ASSERT_EQ(log->logged.size(), 1u);
    EXPECT_EQ(log->logged[0].severity, 3);
}

// While the caller's sink works, the core's lock is free: another engine's
// background job translates its text to the end meanwhile.
TEST_F(AlternateTranslationsTest, OtherJobsRunWhileTheSinkWorks) {
    ComPtr<ITranslationEngine3> other;
    ASSERT_EQ(CreateTranslationEngine(MakePreferencesJobPlanner(), &other), S_OK);
    auto source = MakeObject<FakeSentenceSource>();
    source->sentences.push_back(FakeSentence{u"I saw the bank.", {}});
    auto sink = MakeObject<FancySink>();
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::once_flag once;
    sink->onCall = [&] {
        std::call_once(once, [&] {
            entered.set_value();
            released.wait_for(kBound);
        });
    };
    auto call = std::async(std::launch::async, [&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        const HRESULT hr = Alternates()->GenerateAlternates(
            static_cast<IPOSSettingTranslationSource*>(source.Get()), static_cast<IFancyTranslationSink*>(sink.Get()),
            nullptr, 0, kNone, kNone, nullptr);
        CoUninitialize();
        return hr;
    });
    ASSERT_EQ(entered.get_future().wait_for(kBound), std::future_status::ready);
    auto job = std::async(std::launch::async, [&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        Bstr out;
        const HRESULT hr = other->Translate(Bstr(u"I read a book.").Get(), &out);
        CoUninitialize();
        return std::make_pair(hr, std::u16string(out.View()));
    });
    const bool jobEnded = job.wait_for(kBound) == std::future_status::ready;
    release.set_value();
    ASSERT_TRUE(jobEnded);
    const auto [hr, text] = job.get();
    EXPECT_EQ(hr, S_OK);
    EXPECT_NE(text.find(u"本"), std::u16string::npos);
    EXPECT_EQ(call.get(), S_OK);
    EXPECT_GE(sink->calls.size(), 2u);
}

// A program folder with the bundled data and a damaged system dictionary
// beside the real one.
class CorruptDictionaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        folder_ = std::filesystem::temp_directory_path() /
                  ("alternates-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
        // Copies: the engine refuses dictionaries reached through links.
        for (const auto& entry : std::filesystem::directory_iterator(PENNARO_EJ_DATA_DIR)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && !name.ends_with(".txt"))
                std::filesystem::copy_file(entry.path(), folder_ / name);
        }
        // The real dictionary's header over too short a body.
        std::ifstream whole(folder_ / "Quillon E to J Dictionary.sdej", std::ios::binary);
        std::string start(4096, '\0');
        whole.read(start.data(), static_cast<std::streamsize>(start.size()));
        std::ofstream(folder_ / "Damaged.sdej", std::ios::binary) << start;
        SetProgramFolderOverride(folder_.string());
        ASSERT_EQ(CreateTranslationEngine(MakePreferencesJobPlanner(), &engine_), S_OK);
    }
    void TearDown() override {
        engine_.Reset();
        SetProgramFolderOverride("");
        std::filesystem::remove_all(folder_);
        CoUninitialize();
    }

    std::filesystem::path folder_;
    ComPtr<ITranslationEngine3> engine_;
};

TEST_F(CorruptDictionaryTest, IsReportedAndTheCallFails) {
    ComPtr<IDispatch> preferences;
    ASSERT_EQ(engine_->get_Preferences(&preferences), S_OK);
    PreferencesAccessor(preferences.Get()).PutPreferenceA("Dictionary_1", "builtin://Damaged.sdej");
    ComPtr<IAlternateTranslation2> alternates;
    ASSERT_EQ(engine_->QueryInterface(IID_IAlternateTranslation2, alternates.AsOutVoid()), S_OK);
    auto source = MakeObject<FakeSentenceSource>();
    source->sentences.push_back(FakeSentence{u"I saw the bank.", {}});
    auto sink = MakeObject<FancySink>();
    const auto log = MakeObject<RecordingErrorSink>();
    EXPECT_TRUE(FAILED(alternates->GenerateAlternates(static_cast<IPOSSettingTranslationSource*>(source.Get()),
                                                      static_cast<IFancyTranslationSink*>(sink.Get()), nullptr, 0,
                                                      kNone, kNone, static_cast<ITranslationError*>(log.Get()))));
    EXPECT_TRUE(sink->calls.empty());
    ASSERT_FALSE(log->logged.empty());
    EXPECT_EQ(log->logged[0].severity, 3);
    EXPECT_EQ(log->logged[0].code, 6);
    ASSERT_EQ(log->logged[0].args[0].vt, VT_BSTR);
    EXPECT_NE(std::u16string(BstrView(log->logged[0].args[0].bstrVal)).find(u"Damaged.sdej"), std::u16string::npos);
    EXPECT_TRUE(LocksAreFree());
}

}  // namespace
}  // namespace pennaro::testing
