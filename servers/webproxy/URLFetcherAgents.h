#pragma once
// What stands behind a fetcher handle (SimpleURLFetcher): an agent that
// receives an origin's response while readers copy from it, or one that
// serves a ready-made response, and the table of the few recent responses
// that a second request for the same URL may reuse.
//
// A receiving agent runs one thread: it sends the request (SendRequest),
// then appends what the socket delivers. Readers wait on a condition
// variable that every append and the end broadcast, so several handles
// sharing one agent all wake. The bytes are relayed as they came, chunked or
// compressed included.
//
// Memory stays bounded: the thread stops reading from the origin while the
// bytes its slowest reader has not read exceed the back-pressure cap, and
// bytes that every reader has read are dropped, except while the response
// may still be kept (a GET of at most kKeepLimit bytes) or is kept.
//
// A response is kept only when it is a GET, text/html and at most
// kKeepLimit bytes; a kept response serves one later request, within the
// table's keep time. A failure to connect is kept in the agent and thrown
// again by every read; an idle origin ends the response as cut.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Connect.h"
#include "servers/webproxy/FetchExceptions.h"
#include "servers/webproxy/HTTPMessageHead.h"

namespace pennaro {

class PageCache;
class RecentResponses;

struct FetcherSettings {
    Milliseconds connectTimeout{30'000};
    // A read from the origin that waits longer ends the response as cut.
    Milliseconds idleTimeout{60'000};
    std::size_t backPressureCap = 256 * 1024;
    const NameResolver* resolver = &SystemResolver();
    // Null: the process-wide table (RecentResponses::Shared()).
    RecentResponses* recent = nullptr;
    // Where pages that other programs stored are found; null: none is.
    PageCache* pages = nullptr;
};

// An agent serves any number of readers, each with its own position.
class URLFetcherProxyAgent_ {
public:
    using ReaderId = std::uint64_t;

    virtual ~URLFetcherProxyAgent_() = default;

    // A new reader at the start of the response.
    virtual ReaderId AttachReader() = 0;
    virtual void DetachReader(ReaderId reader) = 0;
    // At most count bytes at the reader's position, waiting for them; 0 at
    // the end. Throws the stored FailedToConnectException.
    virtual std::size_t Read(ReaderId reader, char* buffer, std::size_t count) = 0;
    // The reader's position goes back by count, at most the bytes of its
    // last Read (std::logic_error otherwise).
    virtual void PutBack(ReaderId reader, std::size_t count) = 0;
    // The bytes there now past the reader's position, without waiting.
    virtual std::uint64_t BytesAvailable(ReaderId reader) = 0;
    virtual void KeepResponse() = 0;
    // Any thread: the reader's reads end (0) from now on, one waiting now
    // included. For a page whose translation was stopped.
    virtual void CancelReads(ReaderId) {}
};

// A complete response in memory: a stored page's, or a kept one's.
class PageCacheURLFetcherProxyAgent final : public URLFetcherProxyAgent_ {
public:
    explicit PageCacheURLFetcherProxyAgent(std::string response) : response_(std::move(response)) {}

    ReaderId AttachReader() override;
    void DetachReader(ReaderId reader) override;
    std::size_t Read(ReaderId reader, char* buffer, std::size_t count) override;
    void PutBack(ReaderId reader, std::size_t count) override;
    std::uint64_t BytesAvailable(ReaderId reader) override;
    void KeepResponse() override {}

private:
    struct Reader {
        std::size_t position = 0;
        std::size_t lastRead = 0;
    };
    std::mutex lock_;
    std::string response_;
    std::map<ReaderId, Reader> readers_;
    ReaderId next_ = 1;
};

class SimpleURLFetcherProxyAgent final : public URLFetcherProxyAgent_,
                                         public std::enable_shared_from_this<SimpleURLFetcherProxyAgent> {
public:
    static constexpr std::size_t kReceiveBlock = 32768;

    // Starts the receiving thread. std::system_error when no thread can be made.
    static std::shared_ptr<SimpleURLFetcherProxyAgent> Start(const HTTPMessageHead& request, std::string body,
                                                             const FetcherSettings& settings,
                                                             RecentResponses& recent);
    ~SimpleURLFetcherProxyAgent() override;

    ReaderId AttachReader() override;
    void DetachReader(ReaderId reader) override;
    std::size_t Read(ReaderId reader, char* buffer, std::size_t count) override;
    void PutBack(ReaderId reader, std::size_t count) override;
    std::uint64_t BytesAvailable(ReaderId reader) override;
    void KeepResponse() override;
    void CancelReads(ReaderId reader) override;

    // The request's FullURL: the key of the recent responses.
    const std::string& UrlKey() const { return urlKey_; }

    // What the tests of memory and time-outs look at.
    std::size_t HeldBytes() const;        // in memory now
    std::size_t PeakUnreadBytes() const;  // most ever held past the slowest reader
    bool Ended() const;
    bool WasCut() const;  // ended by a failure after the request went out
    // Waits until the thread stops reading for back-pressure; false at the time-out.
    bool WaitUntilHeldBack(Milliseconds timeout);
    // The agents alive in the process (every one has ended its thread once
    // it is destroyed), and a wait until at most count are; false at the
    // time-out.
    static std::size_t LiveCount();
    static bool WaitForLiveCount(std::size_t count, Milliseconds timeout);

private:
    friend class RecentResponses;
    struct Reader {
        std::uint64_t position = 0;
        std::uint64_t lastReadStart = 0;
        bool cancelled = false;
    };

    SimpleURLFetcherProxyAgent(const HTTPMessageHead& request, std::string body, const FetcherSettings& settings,
                               RecentResponses& recent);
    void Receive(std::shared_ptr<SimpleURLFetcherProxyAgent> self);
    void ReceiveBody(Socket& socket);
    std::uint64_t ReceivedLocked() const { return dropped_ + buffer_.size(); }
    std::uint64_t UnreadLocked() const;
    bool MayBeKeptLocked() const;
    void DropReadBytesLocked();
    void StopIfAbandonedLocked();
    // Whether the response may go into a slot now: GET, text/html, at most
    // kKeepLimit bytes, nothing dropped, no failure.
    bool KeepableLocked() const;
    void ThrowStoredFailureLocked() const;

    const HTTPMessageHead request_;
    const std::string body_;
    const std::string urlKey_;
    const bool isGet_;
    const FetcherSettings settings_;
    RecentResponses& recent_;

    mutable std::mutex lock_;
    std::condition_variable changed_;  // bytes, the end, a reader's progress, a stop
    std::string buffer_;               // the bytes from dropped_ on
    std::uint64_t dropped_ = 0;
    std::map<ReaderId, Reader> readers_;
    ReaderId nextReader_ = 1;
    bool finished_ = false;  // no more bytes will come (set before the slot is told)
    bool ended_ = false;     // readers see the end (set after)
    bool cut_ = false;
    bool stopping_ = false;
    bool heldBack_ = false;
    bool kept_ = false;  // a slot of recent_ holds the agent
    std::size_t peakUnread_ = 0;
    std::optional<FailedToConnectException> failure_;
    Socket* socket_ = nullptr;  // the thread's, while receiving (for Wake)
    std::thread thread_;
};

class RecentResponses {
public:
    static constexpr std::size_t kSlotCount = 5;
    static constexpr std::size_t kKeepLimit = 1024 * 1024;

    // A slot index below kSlotCount, for replacing one when all are taken.
    using Pick = std::function<std::size_t()>;

    explicit RecentResponses(Milliseconds keepFor = Milliseconds(30'000), Pick pick = {});
    ~RecentResponses();
    RecentResponses(const RecentResponses&) = delete;
    RecentResponses& operator=(const RecentResponses&) = delete;

    static RecentResponses& Shared();

    struct Found {
        std::shared_ptr<SimpleURLFetcherProxyAgent> agent;  // still receiving
        URLFetcherProxyAgent_::ReaderId reader = 0;         // attached to it for the caller
        std::optional<std::string> response;                // complete
    };
    // The response kept for the URL, taken out of its slot: it serves this
    // one request (a receiving agent gets the caller's reader attached
    // before the slot lets it go). Nothing for an unknown URL or one kept
    // longer than the keep time.
    Found Take(const std::string& urlKey);

    // The URLs held, in slot order (empty for a free slot).
    std::vector<std::string> Urls() const;
    // Frees every slot, as at exit.
    void Clear();

private:
    friend class SimpleURLFetcherProxyAgent;
    struct Slot {
        std::shared_ptr<SimpleURLFetcherProxyAgent> agent;
        std::optional<std::string> response;
        std::string urlKey;
        std::chrono::steady_clock::time_point since;
        bool Free() const { return !agent && !response; }
    };

    // A slot for the agent, unless one holds its URL already.
    void Keep(const std::shared_ptr<SimpleURLFetcherProxyAgent>& agent);
    // The agent ended: its response goes into its slot when it ended
    // normally; otherwise the slot is freed.
    void Ended(SimpleURLFetcherProxyAgent& agent, bool normally);
    // The agent leaves its slot, which becomes free.
    void Release(SimpleURLFetcherProxyAgent& agent);
    // Frees the slot; what it held goes to `released` (dropped outside the lock).
    void FreeLocked(Slot& slot, std::vector<std::shared_ptr<SimpleURLFetcherProxyAgent>>& released);

    Milliseconds keepFor_;
    Pick pick_;
    mutable std::mutex lock_;
    Slot slots_[kSlotCount];
};

}  // namespace pennaro
