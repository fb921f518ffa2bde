#pragma once
// The caller-side objects of a synchronous translation: the engine wraps the
// caller's text in a MemoryTranslationSource, collects the result in a
// MemoryTranslationSink and learns of the job's end through a
// TranslationEngineProgress that sets an event. They live only inside one
// Translate call and take no module lock. All are free-threaded: the job's
// worker calls them directly.
#include <functional>
#include <mutex>
#include <string>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/sync/Handle.h"

namespace pennaro {

// Hands over the whole text (by its length: a NUL inside it is passed on
// as it is) on the first read and "" on every later one, which ends the
// input. A null out argument gives STG_E_INVALIDPOINTER.
class PENNARO_MODULE_LOCAL MemoryTranslationSource
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<MemoryTranslationSource, ITranslationSource> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    void SetText(std::u16string text);

    HRESULT ReadCharacters(BSTR* data) override;

  private:
    std::mutex lock_;
    std::u16string text_;
};

// Appends every text written to it (by its length); an empty or null text
// changes nothing.
class PENNARO_MODULE_LOCAL MemoryTranslationSink
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<MemoryTranslationSink, ITranslationSink> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    std::u16string Text();

    HRESULT WriteCharacters(BSTR data) override;

  private:
    std::mutex lock_;
    std::u16string text_;
};

// NotificationFrequency -1 (never called for bytes processed); Done sets
// the event it was given (not owned), E_INVALIDARG without one.
class PENNARO_MODULE_LOCAL TranslationEngineProgress
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<TranslationEngineProgress, ISimpleTranslationProgress> {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    void SetDoneEvent(HANDLE event) { event_ = event; }

    HRESULT get_NotificationFrequency(FLOAT* seconds) override;
    HRESULT NoteBytesProcessed(INT characters) override;
    HRESULT Done(LONG terminatedNormally) override;

  private:
    HANDLE event_ = nullptr;
};

// How a synchronous translation starts its job: the engine's
// StartTranslation over the given source, sink and progress object.
using StartMemoryJob =
    std::function<HRESULT(IDispatch* source, IDispatch* sink, IDispatch* progress, IDispatch** job)>;

// The synchronous translation of both engines: `text` through a
// MemoryTranslationSource into a MemoryTranslationSink by a job that `start`
// starts, waiting (alertably, without a time-out) for the job's Done. S_OK
// with the text written, also after a failed job (its failure goes to the
// engine's error interface); a failing start is answered; the job is
// released (its worker ended) before the call returns. Throws what making
// the objects or the event throws.
HRESULT TranslateInMemory(std::u16string_view text, const StartMemoryJob& start, BSTR* translatedText);
// The same job over a memory source into `sink`, waiting for its Done.
HRESULT RunMemoryJob(std::u16string_view text, IDispatch* sink, const StartMemoryJob& start);

// A new object of class T held by the returned pointer (no module lock), or
// the creation's failure thrown as a `long`.
template <typename T>
ComPtr<T> MakeUnlockedObject() {
    CComObjectNoLock<T>* made = nullptr;
    const HRESULT hr = CComObjectNoLock<T>::CreateInstance(&made);
    if (FAILED(hr)) throw static_cast<long>(hr);
    return ComPtr<T>(static_cast<T*>(made));
}

}  // namespace pennaro
