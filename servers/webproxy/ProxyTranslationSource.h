#pragma once
// The page source the engine pulls a page's text from (ITranslationSource):
// each ReadCharacters decodes the next piece of the fetched body through
// the page reader; an empty text ends the page. Every piece handed out is
// also kept in the consumed-text buffer until the interlinear formatter
// collects it (IProxyTranslationSource), so each piece comes back exactly
// once, in order.
//
// Free-threaded: the engine calls from its own threads, the formatter from
// the sink's chain thread, the reply from the connection's. The reader has
// a lock of its own, so a read that waits for the origin does not hold up
// the formatter.
//
// The reply detaches the source before its fetcher goes: a ReadCharacters
// after that (an engine still running after its job was ended) gets
// E_ABORT, and CancelReads wakes one blocked in the fetcher.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ErrorInfo.h"
#include "platform/interfaces/ProxyServer.h"
#include "platform/interfaces/TranslationCaller.h"
#include "servers/webproxy/PageBodySource.h"
#include "servers/webproxy/PageTextReader.h"

namespace pennaro {

inline constexpr HRESULT kSourceInvalidPointer = static_cast<HRESULT>(0x80030009);  // STG_E_INVALIDPOINTER
inline constexpr HRESULT kSourceReadFailed = static_cast<HRESULT>(0x8003001E);     // STG_E_READFAULT

class PENNARO_MODULE_LOCAL ProxyTranslationSource
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<ProxyTranslationSource, ITranslationSource>,
      public IDispatchImpl<ProxyTranslationSource, IProxyTranslationSource>,
      public ISupportErrorInfo {
  public:
    static const InterfaceEntry* GetInterfaceMap();

    // Before the first read: the bytes (owned) and the reader over them.
    void Attach(std::unique_ptr<PageByteSource> bytes, std::unique_ptr<PageTextReader> reader);
    // Waits for a read in progress, then drops the reader and its bytes.
    void Detach();
    // Whether pieces are kept for GetConsumedSourceText (the interlinear
    // mode); without it nothing is buffered, so a long page is not held.
    void SetKeepConsumedText(bool keep) { keep_ = keep; }
    // Called at every piece handed out (for the reply's idle time-out).
    void SetActivityHook(std::function<void()> hook) { activity_ = std::move(hook); }

    // ITranslationSource
    HRESULT ReadCharacters(BSTR* data) override;
    // IProxyTranslationSource: waits while nothing was consumed and the
    // source is not finished; then the whole buffer (emptied), or a null
    // text once finished with nothing left.
    HRESULT GetConsumedSourceText(BSTR* text) override;
    HRESULT MarkSourceFinished() override;
    // ISupportErrorInfo: S_OK for IProxyTranslationSource only.
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

  private:
    std::mutex readLock_;  // the reader and its bytes; taken before lock_
    std::mutex lock_;      // the buffer and the flags
    std::condition_variable consumed_;
    std::unique_ptr<PageByteSource> bytes_;
    std::unique_ptr<PageTextReader> reader_;
    std::u16string buffer_;
    bool finished_ = false;
    bool detached_ = false;
    bool keep_ = false;
    std::function<void()> activity_;
};

}  // namespace pennaro
