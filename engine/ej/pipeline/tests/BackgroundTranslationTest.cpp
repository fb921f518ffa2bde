/*
 * Drives a background translation job through its COM interface and checks what reaches the sink,
 * the progress object and the error log. The factory given to CreateBackgroundTranslation returns
 * a CopyPlan, whose CopyChain copies text chunks on the worker thread, and both report into the
 * fixture's ChainLog. Tests steer the worker by feeding the source: a read waits until text, an
 * end or a failure is given, so a job can be held in mid-run while the test looks at the gate, the
 * locks and the progress. Done comes before the worker has fully ended, so tests that need Running
 * to be 0 wait for that separately.
 */
#include "engine/ej/pipeline/BackgroundTranslation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "engine/ej/pipeline/TranslationGate.h"
#include "engine/ej/pipeline/tests/JobTestObjects.h"
#include "engine/ej/service/EngineExceptions.h"
#include "platform/com/Activation.h"
#include "platform/com/ServerModule.h"

namespace pennaro::testing {
namespace {

// What the test chain saw and does.
struct ChainLog {
    // Atomic because the worker writes it while the test thread may read it.
    std::atomic<int> chainsMade{0};
    std::atomic<DWORD> chainThread{0};
    bool failAfterFirstWrite = false;  // throws E_FAIL once one chunk was written
    std::vector<UserDictionaryLockingInterface*> locks;
    std::vector<MemoryArchiveHandle> archives;

    // Sets the flag under the lock before notifying, so a waiter either sees it at once or is
    // woken by the change.
    void NoteStop() {
        std::lock_guard hold(lock);
        stopped = true;
        changed.notify_all();
    }
    // The predicate is checked before sleeping, so a stop noted earlier is not missed. The result
    // is false if the bound runs out first.
    bool WaitForStop() {
        std::unique_lock hold(lock);
        return changed.wait_for(hold, kJobWaitBound, [&] { return stopped; });
    }
    std::mutex lock;
    std::condition_variable changed;
    bool stopped = false;
};

// Copies the source's chunks to the sink, one write per chunk, and counts
// the characters consumed. A stop is seen before each read and after it.
class CopyChain : public TranslationJobChain {
  public:
    // Holds its own references to the typed source and sink through the ComPtr members, which give
    // them back when the chain is destroyed.
    CopyChain(const TranslationJobInterfaces& in, ChainLog& log) : log_(log) {
        in.source->QueryInterface(IID_ITranslationSource, source_.AsOutVoid());
        in.sink->QueryInterface(IID_ITranslationSink, sink_.AsOutVoid());
    }
    void Run() override {
        log_.chainThread = GetCurrentThreadId();
        for (;;) {
            // Catches a stop requested before the first read or during the previous write, before
            // the chain can block in another read. The tests expect this exception to be logged as
            // code 7 with severity 2.
            if (stop_) throw UserCanceledException();
            Bstr text;
            const HRESULT hr = source_->ReadCharacters(&text);
            // A failed read leaves as a long holding the HRESULT. The job reports that as code 13
            // and passes the value on as the error's first argument.
            if (FAILED(hr)) throw static_cast<long>(hr);
            // Stop does not wake a read that is already waiting. Text that arrives after the stop
            // is dropped here, before it is counted or written.
            if (stop_) throw UserCanceledException();
            // An empty chunk marks the end of the text, and returning normally is what leads to
            // Done with 1.
            if (text.Length() == 0) return;
            // Counted before the write, so a test that has waited for the write reads a progress
            // that already includes the chunk: 12 after "First part. ".
            done_ += static_cast<int>(text.Length());
            sink_->WriteCharacters(text.Get());
            if (log_.failAfterFirstWrite) throw static_cast<long>(E_FAIL);
        }
    }
    void Stop() override {
        // The flag goes up before the log is told, so text given after WaitForStop returns meets a
        // chain that already sees the stop.
        stop_ = true;
        log_.NoteStop();
    }
    int CharactersDone() override { return done_; }

  private:
    ChainLog& log_;
    ComPtr<ITranslationSource> source_;
    ComPtr<ITranslationSink> sink_;
    std::atomic<bool> stop_{false};
    std::atomic<int> done_{0};
};

class CopyPlan : public TranslationJobPlan {
  public:
    // Copies the interface set, because the chain is made later than the plan, but keeps only a
    // reference to the log, which has to outlive both.
    CopyPlan(const TranslationJobInterfaces& in, ChainLog& log) : in_(in), log_(log) {}
    // Returns a copy of the list, so each handle kept from it adds one to the archive's use count.
    // An archive in this list is what makes the job take the gate exclusively.
    std::vector<MemoryArchiveHandle> Archives() override { return log_.archives; }
    std::vector<UserDictionaryLockingInterface*> UserDictionaryLocks() override {
        return log_.locks;
    }
    // Counting here shows whether a refused Start got as far as building a chain.
    std::unique_ptr<TranslationJobChain> MakeChain() override {
        ++log_.chainsMade;
        return std::make_unique<CopyChain>(in_, log_);
    }

  private:
    TranslationJobInterfaces in_;
    ChainLog& log_;
};

// Counts how often the base class takes and gives back a slot, so a test can tell a lock that was
// held and returned from one that was not touched.
class CountingLock : public UserDictionaryLockingInterface {
  public:
    std::atomic<int> taken{0}, given{0};

  protected:
    void TakeLockSlot() override { ++taken; }
    void GiveLockSlotBack() override { ++given; }
};

class BackgroundTranslationTest : public ::testing::Test {
  protected:
    // COM is initialised first because the job and its interfaces depend on it. The factory
    // captures the fixture and lends its log to each plan.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        ASSERT_EQ(CreateBackgroundTranslation(
                      [this](const TranslationJobInterfaces& in) {
                          return std::make_unique<CopyPlan>(in, log);
                      },
                      &job),
                  S_OK);
    }
    void TearDown() override {
        // The job goes before COM is shut down. Its release waits for a running worker, so nothing
        // uses the log or COM after this.
        job.Reset();
        CoUninitialize();
    }

    HRESULT StartAll(IDispatch* progressObject, IDispatch* errorObject) {
        return job->Start(preferences.Get(), source.Get(), sink.Get(), progressObject, errorObject,
                          nullptr);
    }
    HRESULT StartAll() { return StartAll(progress.Get(), errors.Get()); }

    LONG Running() {
        LONG running = -1;
        // Starts from -1, which is neither of the values expected from the job, so an output left
        // unwritten does not pass for 0 or 1.
        EXPECT_EQ(job->get_Running(&running), S_OK);
        return running;
    }
    // The worker exits just after Done: wait (bounded) until it has.
    bool WaitForWorkerEnd() {
        // Polls with a deadline instead of joining, since the interface offers only Running. A
        // worker that hangs gives false rather than blocking the test run.
        const auto deadline = std::chrono::steady_clock::now() + kJobWaitBound;
        while (Running() != 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::yield();
        }
        return true;
    }

    // Declared before the job and so destroyed after it, because plans and chains refer to it.
    ChainLog log;
    ComPtr<IBackgroundTranslation2> job;
    ComPtr<TextSink> preferences = MakeHeld<TextSink>();  // stands for the preferences object
    ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
    ComPtr<TextSink> sink = MakeHeld<TextSink>();
    ComPtr<DoneProgress> progress = MakeHeld<DoneProgress>();
    ComPtr<ErrorLog> errors = MakeHeld<ErrorLog>();
};

TEST_F(BackgroundTranslationTest, BeforeStartNothingRuns) {
    INT progressValue = 0;
    EXPECT_EQ(job->get_Progress(&progressValue), S_OK);
    EXPECT_EQ(progressValue, -1);
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(job->Terminate(), S_OK);
    EXPECT_EQ(Running(), 0);
    // Starts as a pointer that is not null, so the check below proves that the call wrote null.
    IDispatch* context = reinterpret_cast<IDispatch*>(this);
    EXPECT_EQ(job->get_TranslationContextResult(&context), S_OK);
    EXPECT_EQ(context, nullptr);

    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(job->QueryInterface(IID_ISupportErrorInfo, support.AsOutVoid()), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IBackgroundTranslation2), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    EXPECT_EQ(log.chainsMade, 0);
}

TEST_F(BackgroundTranslationTest, StartWithoutPreferencesSourceOrSinkIsRefused) {
    // One of the three required interfaces is missing in each call. The progress stays at -1, the
    // value from before any start, so a refused Start leaves no trace of a job.
    EXPECT_EQ(job->Start(preferences.Get(), nullptr, sink.Get(), nullptr, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(job->Start(nullptr, source.Get(), sink.Get(), nullptr, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(job->Start(preferences.Get(), source.Get(), nullptr, nullptr, nullptr, nullptr),
              E_INVALIDARG);
    EXPECT_EQ(Running(), 0);
    INT progressValue = 0;
    EXPECT_EQ(job->get_Progress(&progressValue), S_OK);
    EXPECT_EQ(progressValue, -1);
}

TEST_F(BackgroundTranslationTest, ANormalRunCopiesOnTheWorkerAndEndsWithDoneOne) {
    source->Give(u"One. ");
    source->Give(u"Two.");
    source->End();
    ASSERT_EQ(StartAll(), S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(sink->Writes(), (std::vector<std::u16string>{u"One. ", u"Two."}));
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
    EXPECT_TRUE(errors->Logged().empty());

    // Reading, writing and progress calls must all come from the thread that ran the chain, which
    // is not the caller's.
    const DWORD worker = log.chainThread;
    EXPECT_NE(worker, GetCurrentThreadId());
    EXPECT_EQ(source->Threads(), std::set<DWORD>{worker});
    EXPECT_EQ(sink->Threads(), std::set<DWORD>{worker});
    EXPECT_EQ(progress->Threads(), std::set<DWORD>{worker});

    // After the end: no chain, nothing more to stop.
    INT progressValue = 0;
    // Asked right after Done, without waiting for the worker: the chain is already gone by then.
    // The error sets an ended job apart from one not yet started, which gives S_OK and -1.
    EXPECT_EQ(job->get_Progress(&progressValue), E_INVALIDARG);
    ASSERT_TRUE(WaitForWorkerEnd());
    // Stopping an ended job succeeds but must not cause a second Done or a log entry.
    EXPECT_EQ(job->Terminate(), S_OK);
    EXPECT_EQ(job->get_Progress(&progressValue), E_INVALIDARG);
    EXPECT_EQ(progress->DoneCalls().size(), 1u);
    EXPECT_TRUE(errors->Logged().empty());
}

TEST_F(BackgroundTranslationTest, AnEmptyTextGivesNoOutputNoReportAndOneDone) {
    source->End();
    ASSERT_EQ(StartAll(), S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    // The worker must have ended before the checks that nothing was written or logged, or a late
    // call could slip past them.
    ASSERT_TRUE(WaitForWorkerEnd());
    EXPECT_TRUE(sink->Writes().empty());
    EXPECT_TRUE(errors->Logged().empty());
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
    EXPECT_EQ(progress->OtherCalls(), 0);
}

TEST_F(BackgroundTranslationTest, WithoutProgressOrErrorInterfaceNothingIsCalledOnThem) {
    source->Give(u"Text.");
    source->FailAfterChunks(E_FAIL);
    // The run fails after one chunk, so it would have both an error and a Done to report. With no
    // progress object to wait on, the test follows the write and then Running.
    ASSERT_EQ(StartAll(nullptr, nullptr), S_OK);
    ASSERT_TRUE(sink->WaitForWrites(1));
    ASSERT_TRUE(WaitForWorkerEnd());
    EXPECT_EQ(sink->Writes(), std::vector<std::u16string>{u"Text."});
    EXPECT_TRUE(progress->DoneCalls().empty());
    EXPECT_EQ(progress->OtherCalls(), 0);
    EXPECT_TRUE(errors->Logged().empty());
}

TEST_F(BackgroundTranslationTest, TerminateDuringALongTextKeepsWhatWasDoneAndEndsWithDoneZero) {
    // The source is not ended, so after its first chunk the chain waits in a read and Terminate
    // arrives in mid-run.
    ASSERT_EQ(StartAll(), S_OK);
    source->Give(u"First part. ");
    ASSERT_TRUE(sink->WaitForWrites(1));
    EXPECT_EQ(Running(), 1);
    INT progressValue = 0;
    EXPECT_EQ(job->get_Progress(&progressValue), S_OK);
    EXPECT_EQ(progressValue, 12);

    EXPECT_EQ(job->Terminate(), S_OK);
    // This chunk lets the waiting read return, and the chain then sees the stop and drops the
    // text. Without it the worker would stay in the read.
    source->Give(u"Second part.");
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(sink->Writes(), std::vector<std::u16string>{u"First part. "});
    const std::vector<LoggedError> logged = errors->Logged();
    ASSERT_EQ(logged.size(), 1u);
    // A stop is logged with severity 2 and code 7, unlike a failure, which has severity 3 and code
    // 13. Both end with Done 0.
    EXPECT_EQ(logged[0].severity, 2);
    EXPECT_EQ(logged[0].code, 7);
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{0});
    ASSERT_TRUE(WaitForWorkerEnd());
}

TEST_F(BackgroundTranslationTest, TerminateBeforeTheChainExistsStillStopsIt) {
    // The gate is held exclusively elsewhere: the worker waits before it
    // builds its chain, and the stop asked meanwhile must reach the chain.
    ProcessTranslationGate().LockExclusive();
    source->Give(u"Never copied.");
    ASSERT_EQ(StartAll(), S_OK);
    EXPECT_EQ(job->Terminate(), S_OK);
    // Released only after Terminate, so the stop is certain to come before the chain exists. The
    // text was ready before Start, yet none of it may reach the sink.
    ProcessTranslationGate().UnlockExclusive();
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_TRUE(sink->Writes().empty());
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{0});
    ASSERT_EQ(errors->Logged().size(), 1u);
    EXPECT_EQ(errors->Logged()[0].code, 7);
}

TEST_F(BackgroundTranslationTest, AFailingSourceIsReportedOnceAfterTheSentencesBeforeIt) {
    source->Give(u"Kept. ");
    source->FailAfterChunks(E_FAIL);
    ASSERT_EQ(StartAll(), S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(sink->Writes(), std::vector<std::u16string>{u"Kept. "});
    const std::vector<LoggedError> logged = errors->Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].severity, 3);
    EXPECT_EQ(logged[0].code, 13);
    // The log entry carries the source's own HRESULT, so the cause is not lost behind the general
    // code 13.
    EXPECT_EQ(logged[0].args[0].vt, VT_ERROR);
    EXPECT_EQ(logged[0].args[0].scode, E_FAIL);
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{0});
}

TEST_F(BackgroundTranslationTest, TheGateAndTheDictionaryLocksAreHeldForTheRunAndGivenBackOnAThrow) {
    CountingLock first, second;
    // The null in the middle checks that a missing lock is skipped and the one after it is still
    // taken.
    log.locks = {&first, nullptr, &second};
    log.failAfterFirstWrite = true;
    ASSERT_EQ(StartAll(), S_OK);
    // While the chain waits for text, the run holds the gate shared and one
    // use of each dictionary.
    ASSERT_TRUE(source->WaitUntil([&] { return source->reads >= 1; }));
    // With no archives the job takes the gate shared. Nothing has been given to the source yet, so
    // the chain is held in its first read while these counts are taken.
    EXPECT_EQ(ProcessTranslationGate().SharedHolders(), 1);
    EXPECT_FALSE(ProcessTranslationGate().IsIdle());
    EXPECT_EQ(first.UseCount(), 1);
    EXPECT_EQ(second.UseCount(), 1);
    EXPECT_EQ(first.taken, 1);

    source->Give(u"Then it throws.");
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{0});
    ASSERT_EQ(errors->Logged().size(), 1u);
    EXPECT_EQ(errors->Logged()[0].code, 13);
    // Checked straight after Done with no wait for the worker's end, so the gate and the
    // dictionaries must be given back before Done is called, even when the chain throws.
    EXPECT_EQ(ProcessTranslationGate().SharedHolders(), 0);
    EXPECT_TRUE(ProcessTranslationGate().IsIdle());
    EXPECT_EQ(first.UseCount(), 0);
    EXPECT_EQ(second.UseCount(), 0);
    EXPECT_EQ(first.given, 1);
    EXPECT_EQ(second.given, 1);
}

class ArchiveStub : public MemoryArchiveBody {
  public:
    std::uint32_t GetArchiveNumber() const override { return 1001; }
};

TEST_F(BackgroundTranslationTest, AJobWithArchivesHoldsTheGateExclusivelyForItsRun) {
    auto archive = std::make_shared<ArchiveStub>();
    // One archive in the plan is enough to turn the shared hold on the gate into an exclusive one.
    log.archives = {archive};
    ASSERT_EQ(StartAll(), S_OK);
    source->Give(u"Under the gate. ");
    ASSERT_TRUE(sink->WaitForWrites(1));
    // No shared holder (idle stays signalled), and the run keeps a handle.
    EXPECT_TRUE(ProcessTranslationGate().IsIdle());
    // The three owners are the local variable, the log's list and the run itself.
    EXPECT_EQ(archive.use_count(), 3);
    source->End();
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
    // Given back: another thread takes the gate exclusively.
    auto other = std::async(std::launch::async, [] {
        // Would block if the job still held the gate, so the lock is tried on another thread and
        // the wait for it is bounded.
        ProcessTranslationGate().LockExclusive();
        ProcessTranslationGate().UnlockExclusive();
    });
    EXPECT_EQ(other.wait_for(kJobWaitBound), std::future_status::ready);
    log.archives.clear();
    // With the log's list cleared only the local handle is left, so the run dropped its own by the
    // time of Done.
    EXPECT_EQ(archive.use_count(), 1);
}

TEST_F(BackgroundTranslationTest, AnotherStartWaitsForTheEndOfTheFirstJob) {
    ASSERT_EQ(StartAll(), S_OK);
    source->Give(u"First job. ");
    ASSERT_TRUE(sink->WaitForWrites(1));

    auto otherSource = MakeHeld<ChunkSource>();
    auto otherSink = MakeHeld<TextSink>();
    auto otherProgress = MakeHeld<DoneProgress>();
    // Refused while the first job runs. The other source is not read, no second chain is made, and
    // the progress still shows the 11 characters of "First job. ".
    EXPECT_EQ(job->Start(preferences.Get(), otherSource.Get(), otherSink.Get(),
                         otherProgress.Get(), nullptr, nullptr),
              E_UNEXPECTED);
    // The first job runs on, undisturbed.
    INT progressValue = 0;
    EXPECT_EQ(job->get_Progress(&progressValue), S_OK);
    EXPECT_EQ(progressValue, 11);
    source->Give(u"Still first.");
    source->End();
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(sink->Writes(), (std::vector<std::u16string>{u"First job. ", u"Still first."}));
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
    EXPECT_EQ(otherSource->Reads(), 0);
    EXPECT_EQ(log.chainsMade, 1);

    // Done is called before Running drops to 0, so the second Start waits for the worker's end and
    // not just for Done.
    ASSERT_TRUE(WaitForWorkerEnd());
    otherSource->Give(u"Second job.");
    otherSource->End();
    ASSERT_EQ(job->Start(preferences.Get(), otherSource.Get(), otherSink.Get(),
                         otherProgress.Get(), nullptr, nullptr),
              S_OK);
    ASSERT_TRUE(otherProgress->WaitForDone());
    EXPECT_EQ(otherSink->Writes(), std::vector<std::u16string>{u"Second job."});
    EXPECT_EQ(otherProgress->DoneCalls(), std::vector<LONG>{1});
    // The second job reports to its own progress object, and the first one's count of Done calls
    // stays at one.
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
    EXPECT_EQ(log.chainsMade, 2);
}

TEST_F(BackgroundTranslationTest, ReleasingTheObjectReturnsOnceTheWorkerHasEnded) {
    ASSERT_EQ(StartAll(), S_OK);
    source->Give(u"Under way. ");
    ASSERT_TRUE(sink->WaitForWrites(1));

    std::atomic<bool> released{false};
    std::vector<LONG> doneAtRelease;
    // Takes the fixture's reference without releasing it, so the Release below is the last one and
    // TearDown finds the pointer empty.
    IBackgroundTranslation2* last = job.Detach();
    // The last Release blocks until the worker ends, and the worker waits for text that this test
    // must supply. Releasing on the test's own thread would therefore hang.
    auto releasing = std::async(std::launch::async, [&] {
        last->Release();
        // Copied as soon as Release returns, which proves that Done with 0 had already been called
        // by then.
        doneAtRelease = progress->DoneCalls();
        released = true;
    });
    // The release has stopped the chain; it ends once its read returns.
    ASSERT_TRUE(log.WaitForStop());
    source->Give(u"Not copied.");
    ASSERT_EQ(releasing.wait_for(kJobWaitBound), std::future_status::ready);
    EXPECT_TRUE(released);
    EXPECT_EQ(doneAtRelease, std::vector<LONG>{0});
    EXPECT_EQ(sink->Writes(), std::vector<std::u16string>{u"Under way. "});
}

TEST_F(BackgroundTranslationTest, TheObjectHoldsAModuleLockForItsLife) {
    // Objects made before the module lock nothing (and must not be released
    // while it is active): count from here.
    CComModule module;
    module.Init({});
    ASSERT_EQ(module.GetLockCount(), 0);
    // Created after Init, so its lock is the one counted, unlike the fixture's job, which was made
    // earlier.
    ComPtr<IBackgroundTranslation2> held;
    ASSERT_EQ(CreateBackgroundTranslation(
                  [this](const TranslationJobInterfaces& in) {
                      return std::make_unique<CopyPlan>(in, log);
                  },
                  &held),
              S_OK);
    EXPECT_EQ(module.GetLockCount(), 1);

    source->End();
    ASSERT_EQ(held->Start(preferences.Get(), source.Get(), sink.Get(), progress.Get(),
                          errors.Get(), nullptr),
              S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    std::swap(job, held);  // the fixture's wait looks at `job`
    ASSERT_TRUE(WaitForWorkerEnd());
    // Swapped back so that the reset below releases the counted object while the module still
    // exists, and the fixture's own job is left for TearDown.
    std::swap(job, held);
    // The job has ended; the object kept alive keeps its lock.
    EXPECT_EQ(module.GetLockCount(), 1);
    held.Reset();
    EXPECT_EQ(module.GetLockCount(), 0);
}

TEST_F(BackgroundTranslationTest, AnInterfaceThatCannotBeMarshalledLeavesNoJobBehind) {
    auto broken = MakeHeld<Unmarshallable>();
    // Release returns the remaining count, so an AddRef and Release pair reads the number of
    // references without changing it.
    preferences->AddRef();
    const ULONG preferencesHeld = preferences->Release();
    source->AddRef();
    const ULONG sourceHeld = source->Release();

    // Preferences and source are valid and only the sink cannot be marshalled. The counts compared
    // below show that whatever was taken for the other two is given back.
    EXPECT_EQ(job->Start(preferences.Get(), source.Get(), broken.Get(), progress.Get(),
                         errors.Get(), nullptr),
              E_NOINTERFACE);
    EXPECT_EQ(Running(), 0);
    INT progressValue = 0;
    // The job reads as not yet started, with S_OK and -1, rather than as ended, which would give
    // E_INVALIDARG.
    EXPECT_EQ(job->get_Progress(&progressValue), S_OK);
    EXPECT_EQ(progressValue, -1);
    EXPECT_EQ(log.chainsMade, 0);
    preferences->AddRef();
    EXPECT_EQ(preferences->Release(), preferencesHeld);
    source->AddRef();
    EXPECT_EQ(source->Release(), sourceHeld);

    // The object is still usable.
    source->End();
    // A failed Start must not leave the object marked as busy, so a normal run on it still ends
    // with Done 1.
    ASSERT_EQ(StartAll(), S_OK);
    ASSERT_TRUE(progress->WaitForDone());
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
}

}  // namespace
}  // namespace pennaro::testing
