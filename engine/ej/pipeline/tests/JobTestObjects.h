#pragma once
// Caller-side objects for the job tests, safe to call from the worker while
// the test thread looks on. Each records its calls and the threads they came
// on. Every wait is bounded and fails the test (or the read) when it expires.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/common/tests/ReportingTestObjects.h"
#include "platform/com/Bstr.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/sync/Thread.h"

namespace pennaro::testing {

// Applies to each wait separately: a test that runs into two expired waits in a row takes 40
// seconds.
inline constexpr auto kJobWaitBound = std::chrono::seconds(20);

// Calls and threads shared by the recording objects below.
class PENNARO_MODULE_LOCAL CallRecord {
  public:
    // Waits until `ready` holds (checked under the record's lock); false
    // when the bound passed first.
    template <typename Ready>
    bool WaitUntil(Ready ready) {
        // The lock is released while waiting, so the worker can record its call. `ready` runs with
        // the lock held and must read members directly; calling Locked or Threads from it would
        // lock the non-recursive mutex twice.
        std::unique_lock hold(lock_);
        return changed_.wait_for(hold, kJobWaitBound, [&] { return ready(); });
    }
    template <typename Body>
    auto Locked(Body body) {
        // The plain `auto` return type drops references, so a member returned by `body` is copied
        // before the lock is released and the caller's copy is unaffected by later calls.
        std::lock_guard hold(lock_);
        return body();
    }

  protected:
    // The caller must already hold lock_, since Note touches threads_ without locking. A waiter it
    // wakes cannot check its condition until the caller lets go of the lock, and so sees the whole
    // record.
    void Note() {
        threads_.insert(GetCurrentThreadId());
        changed_.notify_all();
    }
    std::mutex lock_;
    std::condition_variable changed_;
    // A set, so it tells which threads called but not how often: five calls from one worker leave
    // one entry.
    std::set<DWORD> threads_;

  public:
    std::set<DWORD> Threads() {
        return Locked([&] { return threads_; });
    }
};

// Hands out chunks as the test gives them: each read waits for the next
// chunk, the end ("" from then on) or a failure.
class PENNARO_MODULE_LOCAL ChunkSource : public CComObjectRootEx<CComMultiThreadModel>,
                                         public IDispatchImpl<ChunkSource, ITranslationSource>,
                                         public CallRecord {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<ChunkSource, IDispatch, ITranslationSource>(),
            InterfaceEntryOf<ChunkSource, ITranslationSource>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT ReadCharacters(BSTR* data) override {
        std::unique_lock hold(lock_);
        // Counted before the wait, so a test can see that a read has begun while it is still
        // blocked.
        ++reads;
        Note();
        // Waits on changed_ directly because WaitUntil would lock lock_ again. Waiting gives up
        // the lock, which lets Give, End and FailAfterChunks in.
        if (!changed_.wait_for(hold, kJobWaitBound,
                               [&] { return !chunks_.empty() || ended_ || failure_ != S_OK; })) {
            // Tells a read that ran out of time from one that returned a failure the test asked
            // for.
            starved = true;
            return E_FAIL;
        }
        // Queued chunks go out before the end or a failure: after Give(a), Give(b) and
        // FailAfterChunks(E_FAIL), two reads succeed and the third fails. If both an end and a
        // failure are set, the failure wins.
        if (chunks_.empty()) {
            if (failure_ != S_OK) return failure_;
            *data = SysAllocStringLen(u"", 0);
            return S_OK;
        }
        // Copied because pop_front destroys the element that front refers to.
        const std::u16string chunk = chunks_.front();
        chunks_.pop_front();
        *data = SysAllocStringLen(chunk.data(), static_cast<UINT>(chunk.size()));
        return S_OK;
    }
    void Give(std::u16string chunk) {
        std::lock_guard hold(lock_);
        chunks_.push_back(std::move(chunk));
        changed_.notify_all();
    }
    void End() {
        std::lock_guard hold(lock_);
        ended_ = true;
        changed_.notify_all();
    }
    void FailAfterChunks(HRESULT failure) {
        std::lock_guard hold(lock_);
        // Stays set, so each later read that finds the queue empty returns it again. S_OK means no
        // failure and leaves such a read waiting.
        failure_ = failure;
        changed_.notify_all();
    }
    int Reads() {
        return Locked([&] { return reads; });
    }

    int reads = 0;
    bool starved = false;

  private:
    std::deque<std::u16string> chunks_;
    bool ended_ = false;
    HRESULT failure_ = S_OK;
};

// Keeps each write as a separate string, in order of arrival, so a test can check how the output
// was divided as well as its text.
class PENNARO_MODULE_LOCAL TextSink : public CComObjectRootEx<CComMultiThreadModel>,
                                      public IDispatchImpl<TextSink, ITranslationSink>,
                                      public CallRecord {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<TextSink, IDispatch, ITranslationSink>(),
            InterfaceEntryOf<TextSink, ITranslationSink>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT WriteCharacters(BSTR data) override {
        std::lock_guard hold(lock_);
        // Stores a string of its own, so the record does not depend on the caller's BSTR after the
        // call.
        writes_.emplace_back(BstrView(data));
        Note();
        return S_OK;
    }
    std::vector<std::u16string> Writes() {
        return Locked([&] { return writes_; });
    }
    bool WaitForWrites(std::size_t count) {
        // Counts from the object's creation, not from this call: with three writes recorded,
        // waiting for two returns at once.
        return WaitUntil([&] { return writes_.size() >= count; });
    }

  private:
    std::vector<std::u16string> writes_;
};

// Records the values passed to Done apart from the other progress calls, which are only counted
// together.
class PENNARO_MODULE_LOCAL DoneProgress
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<DoneProgress, ISimpleTranslationProgress>,
      public CallRecord {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<DoneProgress, IDispatch, ISimpleTranslationProgress>(),
            InterfaceEntryOf<DoneProgress, ISimpleTranslationProgress>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT get_NotificationFrequency(FLOAT* seconds) override {
        std::lock_guard hold(lock_);
        ++otherCalls_;
        Note();
        *seconds = 0;
        return S_OK;
    }
    HRESULT NoteBytesProcessed(INT) override {
        std::lock_guard hold(lock_);
        ++otherCalls_;
        Note();
        return S_OK;
    }
    HRESULT Done(LONG terminatedNormally) override {
        std::lock_guard hold(lock_);
        // A list rather than a flag, so a repeated Done shows up as a second entry.
        done_.push_back(terminatedNormally);
        Note();
        return S_OK;
    }
    std::vector<LONG> DoneCalls() {
        return Locked([&] { return done_; });
    }
    int OtherCalls() {
        return Locked([&] { return otherCalls_; });
    }
    bool WaitForDone() {
        // Returns at the first Done; a later one is seen only by reading DoneCalls again.
        return WaitUntil([&] { return !done_.empty(); });
    }

  private:
    std::vector<LONG> done_;
    int otherCalls_ = 0;
};

// Keeps reported errors in order of arrival. There is no wait of its own for them, but the
// inherited WaitUntil wakes on each LogError.
class PENNARO_MODULE_LOCAL ErrorLog : public CComObjectRootEx<CComMultiThreadModel>,
                                      public IDispatchImpl<ErrorLog, ITranslationError>,
                                      public CallRecord {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<ErrorLog, IDispatch, ITranslationError>(),
            InterfaceEntryOf<ErrorLog, ITranslationError>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT LogError(LONG severity, LONG code, VARIANT a1, VARIANT a2, VARIANT a3, VARIANT a4,
                     BSTR summary) override {
        std::lock_guard hold(lock_);
        logged_.push_back(MakeLoggedError(severity, code, a1, a2, a3, a4, summary));
        Note();
        return S_OK;
    }
    std::vector<LoggedError> Logged() {
        return Locked([&] { return logged_; });
    }

  private:
    std::vector<LoggedError> logged_;
};

// Answers no interface at all: marshalling it fails.
class PENNARO_MODULE_LOCAL Unmarshallable : public CComObjectRootEx<CComMultiThreadModel>,
                                            public IDispatchImpl<Unmarshallable, ITranslationSink> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        // The map holds only its end marker, so a query by interface finds nothing, although the
        // class derives from ITranslationSink and its pointer can still be passed as one.
        static constexpr InterfaceEntry map[] = {InterfaceMapEnd()};
        return map;
    }
    HRESULT WriteCharacters(BSTR) override { return S_OK; }
};

// A new object held by one reference.
template <typename T>
ComPtr<T> MakeHeld() {
    CComObject<T>* object = nullptr;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(CComObject<T>::CreateInstance(&object), S_OK);
    return ComPtr<T>(static_cast<T*>(object));
}

}  // namespace pennaro::testing
