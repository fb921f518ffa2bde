#pragma once
// The output side of a page the engine translates: the text the engine
// writes (from any thread) runs through a chain of pipeline stages on a
// thread of its own and goes to the browser while the engine still works.
//
// HTML: the text is read as markup (SGMLTokenizer), the formatter slot
// (InsertFormatter: nothing here, the interlinear formatter in mode B), the
// start of the body fixed (HTMLStartOfBodyFilter with the page's settings),
// tags and Content-Type META elements rewritten (PageTagTranslator), and
// everything written in UTF-8. Plain text goes straight to the writer.
//
// A trailer (the engine's error reports) is written after the page: for
// HTML the closing-tag text (kClosingTags), then the trailer HTML-escaped;
// for plain text an empty line, then the trailer. It is set and read under
// the producer's lock. A failure inside the chain (the browser has gone)
// writes the trailer if it can, calls the failure hook (the reply ends the
// engine's job there) and ends the chain thread.
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "servers/webproxy/BufferedWriteSocketWrapper.h"
#include "servers/webproxy/MutexStringProducer.h"

namespace pennaro {

class Producer;
class SGMLMarkupTags;
class TokenIdAllocator;
class TokenTextTable;

// A line feed and twenty end tags: whatever the page left open is closed
// before the trailer.
inline constexpr std::string_view kClosingTags =
    "\n</title></head></a></address></blockquote></center></h1></h2></h3></h4></h5></h6></dl></ol></ul>"
    "</form></dir></menu></pre></table>";

// The start-of-body stage's settings: the base address, the page address,
// the command prefix of frame sources and the text put at the body's start.
// All empty: the stage passes the page unchanged.
struct StartOfBodySettings {
    std::u16string baseAddress;
    std::u16string pageAddress;
    std::u16string linkPrefixFirst;
    std::u16string linkPrefixSecond;
    std::u16string bodyInsert;
};

class HTMLStartOfBodyFilter;
void ApplyStartOfBodySettings(HTMLStartOfBodyFilter& filter, const StartOfBodySettings& settings);

class ProxySinkWithFilterChain {
  public:
    enum class Content { Html, PlainText };

    explicit ProxySinkWithFilterChain(Content content = Content::Html);
    virtual ~ProxySinkWithFilterChain();
    ProxySinkWithFilterChain(const ProxySinkWithFilterChain&) = delete;
    ProxySinkWithFilterChain& operator=(const ProxySinkWithFilterChain&) = delete;

    // Any thread: the engine's text. Text after EndOfInput is dropped.
    void WriteText(std::u16string_view text) { producer_.Append(text); }

    // Before SetOutput.
    void SetContent(Content content) { content_ = content; }
    void SetStartOfBody(StartOfBodySettings settings) { startOfBody_ = std::move(settings); }
    void SetFailureHook(std::function<void()> hook) { onFailure_ = std::move(hook); }

    // Starts the chain thread writing to `writer` (which must outlive the
    // chain's end). std::system_error when no thread can be made.
    void SetOutput(AbstractBufferedWriteSocketWrapper& writer);

    void SetTrailerText(std::u16string text);
    void EndOfInput() { producer_.EndOfInput(); }
    // Waits for the chain thread's end (at once without one).
    void WaitForChainEnd();
    // Whether the chain ended by a failure.
    bool ChainFailed() const { return failed_.load(); }

  protected:
    // The stage the start-of-body stage reads from, given the tokenizer.
    virtual Producer* InsertFormatter(Producer* tokenizer, const SGMLMarkupTags& tags,
                                      TokenIdAllocator& allocator, TokenTextTable& texts);
    // First thing on the chain thread.
    virtual void OnChainThreadStart() {}
    // Whether the chain thread may start now that the output is set.
    virtual bool ReadyToStart() const { return true; }
    void StartChainThread();

  private:
    void ChainThreadMain();
    void RunChain(TokenIdAllocator& allocator, TokenTextTable& texts);
    void WriteTrailer();

    Content content_;
    MutexStringProducer producer_;
    StartOfBodySettings startOfBody_;
    std::function<void()> onFailure_;
    std::u16string trailer_;  // under the producer's lock
    AbstractBufferedWriteSocketWrapper* writer_ = nullptr;
    std::thread thread_;
    std::atomic<bool> failed_{false};
};

}  // namespace pennaro
