// The engine and the locator as local servers over a private session bus:
// the command line through a spawned engine server, clients sharing one
// server, the server's end with its last object, callbacks from its worker
// threads, late-bound calls, and an engine handed out by the locator.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <string>

#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/ej/pipeline/tests/FakeTranslationSinks.h"
#include "engine/ej/pipeline/tests/FakeTranslationSources.h"
#include "engine/ej/pipeline/tests/JobTestObjects.h"
#include "engine/ej/server/TranslationEngine.h"
#include "engine/common/tests/bus/EngineServerBusTest.h"
#include "engine/ej/server/tests/EngineCalls.h"
#include "engine/ej/service/ProgramFolder.h"
#include "locator/ObjectCreation.h"
#include "locator/TranslationEngineSpecification.h"
#include "platform/com/ServerModule.h"
#include "platform/sync/MessageQueue.h"
#include "platform/sync/TickCount.h"
#include "platform/com/Activation.h"
#include "platform/com/Variant.h"
#include "platform/interfaces/EjTranslationEngine.h"
#include "platform/interfaces/EngineLocator.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/ServerRegistration.h"

namespace pennaro::testing {
namespace {

constexpr char16_t kEngineClass[] = u"{37959F43-910B-449F-B07B-A19BE1D3124C}";
constexpr char kSentence[] = "I read a book.";

class EngineServerBus : public EngineServerBusTest {
  protected:
    EngineServerBus()
        : EngineServerBusTest(EJ_ENGINE_SERVER, SorelEJTranslationEngineLib::CLSID_TranslationEngine, kEngineClass,
                              TRANSLATE_PROGRAM) {}
};

TEST_F(EngineServerBus, TheCommandLineTranslatesThroughASpawnedServerAsInProcess) {
    const std::string starts = RecordStarts();
    const ProgramOutput inProcess = CommandLine({kSentence}, true);
    ASSERT_EQ(inProcess.status, 0) << inProcess.err;
    ASSERT_FALSE(inProcess.out.empty());
    EXPECT_EQ(StartsRecorded(starts), 0);

    const ProgramOutput served = CommandLine({kSentence});
    EXPECT_EQ(served.status, 0) << served.err;
    EXPECT_EQ(served.out, inProcess.out);
    EXPECT_EQ(served.err, "");
    EXPECT_EQ(StartsRecorded(starts), 1);
}

TEST_F(EngineServerBus, APreferenceReachesTheServer) {
    const std::string starts = RecordStarts();
    const std::vector<std::string> arguments = {"--pref", "Dictionary_0=builtin://missing.sdej", kSentence};
    const ProgramOutput inProcess = CommandLine(arguments, true);
    const ProgramOutput served = CommandLine(arguments);
    EXPECT_EQ(StartsRecorded(starts), 1);
    EXPECT_NE(inProcess.err.find("code 2"), std::string::npos) << inProcess.err;
    EXPECT_EQ(served.err, inProcess.err);
    EXPECT_EQ(served.status, inProcess.status);
    EXPECT_EQ(served.out, inProcess.out);
}

TEST_F(EngineServerBus, DataFolderAndReportTranslateInProcess) {
    const std::string starts = RecordStarts();
    const struct {
        std::vector<std::string> arguments;
    } cases[] = {
        {{"--data", PENNARO_EJ_DATA_DIR, kSentence}},
        {{"--report", kSentence}},
    };
    for (const auto& c : cases) {
        const ProgramOutput run = CommandLine(c.arguments);
        EXPECT_EQ(run.status, 0) << c.arguments[0] << ": " << run.err;
        EXPECT_FALSE(run.out.empty()) << c.arguments[0];
    }
    EXPECT_EQ(StartsRecorded(starts), 0);
    EXPECT_EQ(ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine), 0);
}

TEST_F(EngineServerBus, AServerThatCannotStartLeavesANoticeAndTranslatesInProcess) {
    SetLocalServer(kEngineClass, TestHome() + "/no such server");
    const ProgramOutput run = CommandLine({kSentence});
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(run.out.empty());
    EXPECT_NE(run.err.find("EjEngineServer -RegServer"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("0x"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, CommandLine({kSentence}, true).out);
}

TEST_F(EngineServerBus, TwoClientsAtOnceShareOneServer) {
    const std::string starts = RecordStarts();
    const ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    const pid_t server = ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine);
    ASSERT_GT(server, 0);
    EXPECT_NE(server, getpid());

    const ProgramOutput other = CommandLine({kSentence});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine), server);
    EXPECT_EQ(StartsRecorded(starts), 1);
    EXPECT_EQ(other.out, CommandLine({kSentence}, true).out);
    EXPECT_FALSE(Translate(engine.Get(), u"I read a book.").empty());
}

TEST_F(EngineServerBus, TheServerEndsWithItsLastEngine) {
    ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    const pid_t server = ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine);
    ASSERT_GT(server, 0);
    engine.Reset();
    EXPECT_TRUE(ProcessEnds(server));
}

TEST_F(EngineServerBus, AJobOrAPreferencesObjectKeepsTheServer) {
    for (const bool keepJob : {true, false}) {
        SCOPED_TRACE(keepJob ? "job" : "preferences");
        ComPtr<ITranslationEngine3> engine = CreateEngine();
        ASSERT_TRUE(engine);
        const pid_t server = ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine);
        ASSERT_GT(server, 0);
        ComPtr<IDispatch> kept;
        if (keepJob) {
            kept = TranslateInJob(engine.Get(), u"I read a book.").job;
        } else {
            ASSERT_EQ(engine->get_Preferences(&kept), S_OK);
        }
        ASSERT_TRUE(kept);
        engine.Reset();
        // Still served: a call on the kept object reaches the same process.
        UINT count = 0;
        EXPECT_EQ(kept->GetTypeInfoCount(&count), S_OK);
        EXPECT_EQ(ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine), server);
        kept.Reset();
        EXPECT_TRUE(ProcessEnds(server));
    }
}

TEST_F(EngineServerBus, AKilledClientsObjectsAreReleasedAndTheServerEnds) {
    // The command line reading standard input holds its engine until the
    // input ends (English named, so no paragraph is read ahead to tell).
    ChildProcess client(TRANSLATE_PROGRAM, {"--from", "en"});
    client.WriteLine(kSentence);
    client.WriteLine(kSentence);
    ASSERT_FALSE(client.ReadLine().empty());
    const pid_t server = ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine);
    ASSERT_GT(server, 0);
    client.Kill();
    EXPECT_TRUE(ProcessEnds(server));
}

TEST_F(EngineServerBus, TheSinkIsCalledBackFromTheServersWorkerThreads) {
    const ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    const FinishedJob finished = TranslateInJob(engine.Get(), u"I read a book.");
    ASSERT_TRUE(finished.job);
    EXPECT_EQ(finished.progress->DoneCalls(), std::vector<LONG>{1});
    const ComPtr<TextSink>& sink = finished.sink;
    std::u16string written;
    for (const std::u16string& write : sink->Writes()) written += write;
    EXPECT_EQ(written, Translate(engine.Get(), u"I read a book."));
    EXPECT_FALSE(sink->Threads().empty());
    EXPECT_EQ(sink->Threads().count(GetCurrentThreadId()), 0u);
}

// The alternates of one sentence through an engine out of process: the
// client's own source and sink objects are called back, and the selection
// varies the same phrase as in-process.
TEST_F(EngineServerBus, AlternatesReachTheClientsSinkAsInProcess) {
    const auto alternates = [](ITranslationEngine3* engine, UINT start, UINT end) {
        ComPtr<IAlternateTranslation2> generator;
        EXPECT_EQ(engine->QueryInterface(IID_IAlternateTranslation2, generator.AsOutVoid()), S_OK);
        std::vector<std::u16string> texts;
        if (!generator) return texts;
        auto source = MakeObject<FakeSentenceSource>();
        source->sentences.push_back(FakeSentence{u"I saw the bank.", {}});
        auto sink = MakeObject<FancySink>();
        EXPECT_EQ(generator->GenerateAlternates(static_cast<IPOSSettingTranslationSource*>(source.Get()),
                                                static_cast<IFancyTranslationSink*>(sink.Get()), nullptr, 0, start,
                                                end, nullptr),
                  S_OK);
        for (const auto& call : sink->calls) {
            EXPECT_TRUE(call.fancy);
            EXPECT_EQ(call.inputTextConsumed, 15);
            texts.push_back(call.text);
        }
        return texts;
    };
    const ComPtr<ITranslationEngine3> served = CreateEngine();
    ASSERT_TRUE(served);
    ASSERT_NE(ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine), getpid());
    const std::vector<std::u16string> bank = alternates(served.Get(), 10, 14);
    const std::vector<std::u16string> whole = alternates(served.Get(), 0xFFFFFFFF, 0xFFFFFFFF);
    ASSERT_GE(bank.size(), 2u);
    EXPECT_GT(whole.size(), bank.size());
    EXPECT_EQ(bank[0], Translate(served.Get(), u"I saw the bank."));

    SetProgramFolderOverride(PENNARO_EJ_DATA_DIR);
    ComPtr<ITranslationEngine3> local;
    ASSERT_EQ(CreateTranslationEngine(MakePreferencesJobPlanner(), &local), S_OK);
    EXPECT_EQ(alternates(local.Get(), 10, 14), bank);
    EXPECT_EQ(alternates(local.Get(), 0xFFFFFFFF, 0xFFFFFFFF), whole);
    local.Reset();
    SetProgramFolderOverride("");
}

// The alternate words of a word of a translation made by an engine out of
// process: the list, the chosen word put into the sentence through the
// caller's arrays (which a failing call leaves as they were), and the
// server's end once the client let go of the object and the engine.
TEST_F(EngineServerBus, AlternateWordsOfAServersTranslation) {
    ComPtr<ITranslationEngine3> served = CreateEngine();
    ASSERT_TRUE(served);
    const pid_t server = ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine);
    ASSERT_GT(server, 0);
    ASSERT_NE(server, getpid());

    const std::u16string sentence = u"I wrote a letter.";
    auto source = MakeObject<FakeCharacterSource>();
    source->chunks = {sentence};
    auto sink = MakeObject<FancySink>();
    const ComPtr<DoneProgress> progress = MakeHeld<DoneProgress>();
    ComPtr<IDispatch> job;
    ASSERT_EQ(served->StartTranslation(static_cast<ITranslationSource*>(source.Get()),
                                       static_cast<IFancyTranslationSink*>(sink.Get()),
                                       static_cast<ISimpleTranslationProgress*>(progress.Get()), nullptr, &job),
              S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    job.Reset();
    ASSERT_EQ(sink->calls.size(), 1u);
    const std::u16string translation = sink->calls[0].text;
    const SentenceAlignment& alignment = sink->calls[0].alignment;
    std::size_t wrote = alignment.entries.size();
    for (std::size_t i = 0; i < alignment.entries.size(); ++i) {
        const auto& spans = alignment.entries[i].sourceSpans;
        if (!spans.empty() && sentence.substr(spans[0].start, spans[0].length) == u"wrote") wrote = i;
    }
    ASSERT_LT(wrote, alignment.entries.size());
    const SharedWordEntry& entry = alignment.entries[wrote];
    const TextSpan from = entry.sourceSpans[0], to = entry.targetSpans[0];

    ComPtr<IAlternateWord3> words;
    ASSERT_EQ(served->QueryInterface(IID_IAlternateWord3, words.AsOutVoid()), S_OK);
    ComPtr<IDispatch> made;
    ASSERT_EQ(words->GenerateAlternateWords(Bstr(sentence).Get(), from.start, from.start + from.length,
                                            entry.GetSourcePOS(), Bstr(translation.substr(to.start, to.length)).Get(),
                                            entry.GetTargetPOS(), entry.GetDictWordLen(), &made),
              S_OK);
    ComPtr<IAlternateWordsInfo2> info;
    ASSERT_EQ(made->QueryInterface(IID_IAlternateWordsInfo2, info.AsOutVoid()), S_OK);
    made.Reset();
    UINT count = 0;
    ASSERT_EQ(info->get_count(&count), S_OK);
    ASSERT_GE(count, 2u);
    Bstr second;
    ASSERT_EQ(info->GetTrgText(1, &second), S_OK);
    EXPECT_FALSE(second.View().empty());

    const auto place = [&](INT idx, AlignmentVariants& arrays, BSTR& text) {
        return info->FancyGenerateChosenInflection(Bstr(sentence).Get(), INT(from.start),
                                                   INT(from.start + from.length), &arrays[0], &arrays[1],
                                                   &arrays[2], &arrays[3], &arrays[4], &arrays[5], idx, &text,
                                                   &arrays[6], &arrays[7], &arrays[8], &arrays[9]);
    };
    AlignmentVariants arrays;
    alignment.ToVariantArrays(arrays);
    BSTR text = SysAllocStringLen(translation.data(), UINT(translation.size()));
    EXPECT_EQ(place(INT(count), arrays, text), E_INVALIDARG);
    EXPECT_EQ(BstrView(text), translation);
    EXPECT_EQ(SentenceAlignment::FromVariantArrays(arrays).ToFlatArrays(), alignment.ToFlatArrays());
    ASSERT_EQ(place(1, arrays, text), S_OK);
    EXPECT_NE(BstrView(text), translation);
    const SentenceAlignment after = SentenceAlignment::FromVariantArrays(arrays);
    ASSERT_EQ(after.entries.size(), alignment.entries.size());
    const TextSpan now = after.entries[wrote].targetSpans.front();
    EXPECT_EQ(now.start + now.length <= BstrView(text).size(), true);
    SysFreeString(text);

    info.Reset();
    words.Reset();
    served.Reset();
    EXPECT_TRUE(ProcessEnds(server));
}

TEST_F(EngineServerBus, LateBoundCallsByNameGiveTheVtableCallsResults) {
    const ComPtr<ITranslationEngine3> engine = CreateEngine();
    ASSERT_TRUE(engine);
    ExpectLateBoundCallsMatch(engine.Get());
}

TEST_F(EngineServerBus, TheLocatorHandsOutAnEngineThatOutlivesTheLocator) {
    RegisterBuiltServer(ENGINE_LOCATOR_SERVER);
    ComPtr<IDispatch> locator;
    ASSERT_EQ(CoCreateInstance(TranslationEngineLocatorLib::CLSID_TranslationEngineLocator, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               locator.AsOutVoid()),
              S_OK);
    const pid_t locatorProcess = ClassObjectOwner(TranslationEngineLocatorLib::CLSID_TranslationEngineLocator);
    ASSERT_GT(locatorProcess, 0);
    Variant name(std::u16string_view(u"Pennaro V6 E to J Translation Engine 6.5"));
    Variant specification;
    ASSERT_EQ(CallByName(locator.Get(), u"GetTranslationEngineByName", DISPATCH_METHOD, &name, 1, &specification),
              S_OK);
    ASSERT_EQ(specification.vt, VT_DISPATCH);
    Variant made;
    ASSERT_EQ(CallByName(specification.pdispVal, u"GetRemoteTranslationEngine", DISPATCH_METHOD, nullptr, 0, &made),
              S_OK);
    ASSERT_EQ(made.vt, VT_DISPATCH);
    ComPtr<ITranslationEngine3> engine;
    ASSERT_EQ(made.pdispVal->QueryInterface(IID_ITranslationEngine3, engine.AsOutVoid()), S_OK);
    const pid_t engineProcess = ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine);
    ASSERT_GT(engineProcess, 0);
    EXPECT_NE(engineProcess, locatorProcess);

    VariantClear(&made);
    VariantClear(&specification);
    locator.Reset();
    EXPECT_TRUE(ProcessEnds(locatorProcess));
    EXPECT_FALSE(Translate(engine.Get(), u"I read a book.").empty());
    EXPECT_EQ(ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine), engineProcess);
}

TEST_F(EngineServerBus, ASwitchFollowedByAnotherWordServesInstead) {
    const struct {
        const char* program;
        const CLSID* clsid;
        const char16_t* classKey;
    } cases[] = {
        {EJ_ENGINE_SERVER, &SorelEJTranslationEngineLib::CLSID_TranslationEngine, u"CLSID\\{37959F43-910B-449F-B07B-A19BE1D3124C}"},
        {ENGINE_LOCATOR_SERVER, &TranslationEngineLocatorLib::CLSID_TranslationEngineLocator, u"CLSID\\{AE6DF448-F093-4FCA-AC1A-99B7A412DF89}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(RunProgram(c.program, {"-UnregServer"}).status, 0);
        ClassObjectAppears serving(*c.clsid);
        ChildProcess server(c.program, {"-RegServer", "-x"});
        ASSERT_TRUE(serving.Happens());
        HKEY key = nullptr;
        EXPECT_NE(RegOpenKeyExW(HKEY_CLASSES_ROOT, c.classKey, 0, KEY_READ, &key), ERROR_SUCCESS);
        server.Kill();
    }
}

TEST_F(EngineServerBus, AServerThatRegistersLateIsReleasedBeforeTheLocatorsLockFalls) {
    RegisterBuiltServer(LATE_REGISTRATION_SERVER);
    const std::string pipe = TestHome() + "/signal";
    const std::string pidFile = TestHome() + "/late.pid";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ::setenv("LATE_SERVER_SIGNAL", pipe.c_str(), 1);
    ::setenv("LATE_SERVER_PID", pidFile.c_str(), 1);

    // This thread's module stands for the locator's: the engine description and
    // the creation worker each hold a lock on it, and its last unlock posts
    // the quit to this thread.
    MSG msg;
    PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE);
    CExeModule locatorModule;
    locatorModule.Init({});
    ManualTickClock clock;
    ScopedTickClock useClock(clock);

    locator::EngineRegistryEntry entry;
    entry.fullName = "Late Engine 1.0";
    entry.engineProgId = "PennaroTest.LateEngine.1";
    ComPtr<locator::TranslationEngineSpecification> specification;
    ASSERT_EQ(locator::CreateEngineSpecification(entry, specification), S_OK);
    auto answer = std::async(std::launch::async, [&specification] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        ComPtr<IDispatch> engine;
        const HRESULT hr = specification->GetRemoteTranslationEngine(&engine);
        CoUninitialize();
        return std::make_pair(hr, engine.Get() != nullptr);
    });
    // The server's start shows the call's clock is running: it opens the
    // pipe, and this open returns only then.
    const int signal = ::open(pipe.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(signal, 0);
    clock.Advance(locator::kCreationTimeOutMs + 1);
    ASSERT_EQ(answer.wait_for(std::chrono::milliseconds(kServerBoundMs)), std::future_status::ready);
    const auto [hr, made] = answer.get();
    EXPECT_EQ(hr, CO_E_SERVER_EXEC_FAILURE);
    EXPECT_FALSE(made);
    specification.Reset();
    // The worker still waits for the server, holding its lock.
    EXPECT_EQ(locatorModule.GetLockCount(), 1);
    EXPECT_FALSE(PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE));

    const pid_t server = static_cast<pid_t>(std::atoi(ReadTestFile(pidFile).c_str()));
    ASSERT_GT(server, 0);
    ASSERT_EQ(::write(signal, "x", 1), 1);
    ::close(signal);
    // The server registers, the worker's activation ends, it releases the
    // object nobody waits for (so the server ends), then lets go of its lock.
    bool quit = false;
    while (!quit && MsgWaitForMultipleObjects(0, nullptr, FALSE, kServerBoundMs, QS_ALLINPUT) != WAIT_TIMEOUT) {
        while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(locatorModule.GetLockCount(), 0);
    EXPECT_TRUE(ProcessEnds(server));
    ::unsetenv("LATE_SERVER_SIGNAL");
    ::unsetenv("LATE_SERVER_PID");
}

}  // namespace
}  // namespace pennaro::testing
