#include "servers/webproxy/URLFetcherAgents.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "servers/webproxy/HTTPTokens.h"
#include "servers/webproxy/OutgoingRequest.h"

namespace pennaro {

namespace {

// The count of running fetcher agents. Never destroyed: a detached agent
// thread may finish while the program's static objects are going.
struct LiveAgents {
    std::mutex lock;
    std::condition_variable changed;
    std::size_t count = 0;
};

LiveAgents& Live() {
    static LiveAgents* const live = new LiveAgents;
    return *live;
}

// The bytes of a response read as a head.
class StringSource final : public PutBackByteSource {
public:
    explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t Read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, bytes_.size() - offset_);
        std::memcpy(buffer, bytes_.data() + offset_, n);
        offset_ += n;
        return n;
    }
    void PutBack(std::string) override {}

private:
    std::string_view bytes_;
    std::size_t offset_ = 0;
};

bool IsHtmlResponse(std::string_view bytes) {
    StringSource source(bytes);
    HTTPMessageHead head;
    try {
        head.ReadFromFetcher(source);
    } catch (const std::exception&) {
        return false;
    }
    if (!head.IsComplete()) return false;
    const std::string type = LowerCased(head.GetHeader("content-type"));
    return type.rfind("text/html", 0) == 0;
}

}  // namespace

// ---- PageCacheURLFetcherProxyAgent

URLFetcherProxyAgent_::ReaderId PageCacheURLFetcherProxyAgent::AttachReader() {
    std::lock_guard guard(lock_);
    readers_[next_] = {};
    return next_++;
}

void PageCacheURLFetcherProxyAgent::DetachReader(ReaderId reader) {
    std::lock_guard guard(lock_);
    readers_.erase(reader);
}

std::size_t PageCacheURLFetcherProxyAgent::Read(ReaderId reader, char* buffer, std::size_t count) {
    std::lock_guard guard(lock_);
    Reader& r = readers_.at(reader);
    if (count == 0) return 0;
    const std::size_t n = std::min(count, response_.size() - r.position);
    std::memcpy(buffer, response_.data() + r.position, n);
    r.position += n;
    r.lastRead = n;
    return n;
}

void PageCacheURLFetcherProxyAgent::PutBack(ReaderId reader, std::size_t count) {
    std::lock_guard guard(lock_);
    Reader& r = readers_.at(reader);
    if (count > r.lastRead) throw std::logic_error("more put back than the last read gave");
    r.position -= count;
    r.lastRead -= count;
}

std::uint64_t PageCacheURLFetcherProxyAgent::BytesAvailable(ReaderId reader) {
    std::lock_guard guard(lock_);
    return response_.size() - readers_.at(reader).position;
}

// ---- SimpleURLFetcherProxyAgent

SimpleURLFetcherProxyAgent::SimpleURLFetcherProxyAgent(const HTTPMessageHead& request, std::string body,
                                                       const FetcherSettings& settings, RecentResponses& recent)
    : request_(request),
      body_(std::move(body)),
      urlKey_(request.FullURL()),
      isGet_(request.GetMethod() == "GET"),
      settings_(settings),
      recent_(recent) {
    std::lock_guard guard(Live().lock);
    ++Live().count;
}

SimpleURLFetcherProxyAgent::~SimpleURLFetcherProxyAgent() {
    // The thread holds the agent while it runs: the last reference goes
    // either on the thread itself, at its very end, or after it.
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    LiveAgents& live = Live();
    std::lock_guard guard(live.lock);
    --live.count;
    live.changed.notify_all();
}

std::size_t SimpleURLFetcherProxyAgent::LiveCount() {
    std::lock_guard guard(Live().lock);
    return Live().count;
}

bool SimpleURLFetcherProxyAgent::WaitForLiveCount(std::size_t count, Milliseconds timeout) {
    LiveAgents& live = Live();
    std::unique_lock guard(live.lock);
    return live.changed.wait_for(guard, timeout, [&] { return live.count <= count; });
}

std::shared_ptr<SimpleURLFetcherProxyAgent> SimpleURLFetcherProxyAgent::Start(const HTTPMessageHead& request,
                                                                              std::string body,
                                                                              const FetcherSettings& settings,
                                                                              RecentResponses& recent) {
    std::shared_ptr<SimpleURLFetcherProxyAgent> agent(
        new SimpleURLFetcherProxyAgent(request, std::move(body), settings, recent));
    std::lock_guard guard(agent->lock_);  // the thread starts once thread_ is set
    agent->thread_ = std::thread([agent]() mutable {
        SimpleURLFetcherProxyAgent* self = agent.get();
        self->Receive(std::move(agent));
    });
    return agent;
}

void SimpleURLFetcherProxyAgent::Receive(std::shared_ptr<SimpleURLFetcherProxyAgent> self) {
    { std::lock_guard guard(lock_); }  // Start has set thread_
    OutgoingOptions options;
    options.connectTimeout = settings_.connectTimeout;
    options.sendTimeout = settings_.idleTimeout;
    options.resolver = settings_.resolver;
    bool normally = false;
    try {
        Socket socket = SendRequest(request_, body_, options);
        {
            std::lock_guard guard(lock_);
            socket_ = &socket;
        }
        try {
            ReceiveBody(socket);
            normally = true;
        } catch (const SocketError&) {
        }
        std::lock_guard guard(lock_);
        socket_ = nullptr;
    } catch (const FailedToConnectException& failure) {
        std::lock_guard guard(lock_);
        failure_ = failure;
    } catch (const std::exception&) {
        // A send that failed: the response ends empty.
    }
    {
        std::lock_guard guard(lock_);
        finished_ = true;
        cut_ = !normally && !failure_;
    }
    // A complete kept response goes into its slot before readers see the end.
    recent_.Ended(*this, normally);
    {
        std::lock_guard guard(lock_);
        ended_ = true;
        changed_.notify_all();
    }
    self.reset();  // may destroy the agent: nothing of it is touched after this
}

void SimpleURLFetcherProxyAgent::ReceiveBody(Socket& socket) {
    char block[kReceiveBlock];
    for (;;) {
        {
            std::unique_lock guard(lock_);
            if (UnreadLocked() > settings_.backPressureCap && !stopping_) {
                heldBack_ = true;
                changed_.notify_all();
                changed_.wait(guard, [&] { return stopping_ || UnreadLocked() <= settings_.backPressureCap; });
                heldBack_ = false;
            }
            if (stopping_) throw SocketError(SocketErrorKind::Woken, "the fetch was abandoned");
        }
        const std::size_t n = socket.Recv(block, sizeof block, settings_.idleTimeout);
        if (n == 0) return;
        bool overKeepLimit;
        {
            std::lock_guard guard(lock_);
            buffer_.append(block, n);
            peakUnread_ = std::max<std::size_t>(peakUnread_, UnreadLocked());
            overKeepLimit = kept_ && ReceivedLocked() > RecentResponses::kKeepLimit;
            DropReadBytesLocked();
            changed_.notify_all();
        }
        if (overKeepLimit) recent_.Release(*this);
    }
}

std::uint64_t SimpleURLFetcherProxyAgent::UnreadLocked() const {
    if (readers_.empty()) return 0;
    std::uint64_t slowest = ReceivedLocked();
    for (const auto& [id, reader] : readers_) slowest = std::min(slowest, reader.position);
    return ReceivedLocked() - slowest;
}

bool SimpleURLFetcherProxyAgent::MayBeKeptLocked() const {
    return kept_ || (isGet_ && dropped_ == 0 && ReceivedLocked() <= RecentResponses::kKeepLimit);
}

void SimpleURLFetcherProxyAgent::DropReadBytesLocked() {
    if (MayBeKeptLocked()) return;
    // What a reader read last may still be put back.
    std::uint64_t floor = ReceivedLocked();
    for (const auto& [id, reader] : readers_) floor = std::min(floor, reader.lastReadStart);
    const std::uint64_t droppable = floor - dropped_;
    // Dropped a block at a time, not at every read.
    if (droppable < kReceiveBlock && droppable < buffer_.size()) return;
    buffer_.erase(0, static_cast<std::size_t>(droppable));
    dropped_ = floor;
}

void SimpleURLFetcherProxyAgent::StopIfAbandonedLocked() {
    if (!readers_.empty() || kept_ || stopping_) return;
    stopping_ = true;
    if (socket_) socket_->Wake();
    changed_.notify_all();
}

void SimpleURLFetcherProxyAgent::ThrowStoredFailureLocked() const {
    if (failure_) throw *failure_;
}

URLFetcherProxyAgent_::ReaderId SimpleURLFetcherProxyAgent::AttachReader() {
    std::lock_guard guard(lock_);
    // A reader joining late starts at the beginning: nothing may have been
    // dropped (the agent came from a slot, where nothing is).
    readers_[nextReader_] = Reader{dropped_, dropped_};
    return nextReader_++;
}

void SimpleURLFetcherProxyAgent::DetachReader(ReaderId reader) {
    std::lock_guard guard(lock_);
    readers_.erase(reader);
    DropReadBytesLocked();
    StopIfAbandonedLocked();
    changed_.notify_all();
}

std::size_t SimpleURLFetcherProxyAgent::Read(ReaderId id, char* buffer, std::size_t count) {
    std::unique_lock guard(lock_);
    Reader& reader = readers_.at(id);
    // The receiving side ends every response within its time-outs; the bound
    // only guards against a thread that could never be scheduled.
    const Milliseconds bound = settings_.connectTimeout + settings_.idleTimeout + Milliseconds(5'000);
    for (;;) {
        if (reader.cancelled) return 0;
        ThrowStoredFailureLocked();
        if (count == 0) return 0;
        if (reader.position < ReceivedLocked()) {
            const std::size_t n =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, ReceivedLocked() - reader.position));
            std::memcpy(buffer, buffer_.data() + (reader.position - dropped_), n);
            reader.lastReadStart = reader.position;
            reader.position += n;
            DropReadBytesLocked();
            changed_.notify_all();  // the thread may be waiting for readers to drain
            return n;
        }
        if (ended_) return 0;
        if (!changed_.wait_for(guard, bound, [&] {
                return failure_ || ended_ || reader.cancelled || reader.position < ReceivedLocked();
            })) {
            return 0;
        }
    }
}

void SimpleURLFetcherProxyAgent::CancelReads(ReaderId id) {
    {
        std::lock_guard guard(lock_);
        const auto found = readers_.find(id);
        if (found == readers_.end()) return;
        found->second.cancelled = true;
    }
    changed_.notify_all();
}

void SimpleURLFetcherProxyAgent::PutBack(ReaderId id, std::size_t count) {
    std::lock_guard guard(lock_);
    Reader& reader = readers_.at(id);
    if (count > reader.position - reader.lastReadStart) throw std::logic_error("more put back than the last read gave");
    reader.position -= count;
}

std::uint64_t SimpleURLFetcherProxyAgent::BytesAvailable(ReaderId id) {
    std::lock_guard guard(lock_);
    ThrowStoredFailureLocked();
    return ReceivedLocked() - readers_.at(id).position;
}

bool SimpleURLFetcherProxyAgent::KeepableLocked() const {
    return isGet_ && dropped_ == 0 && ReceivedLocked() <= RecentResponses::kKeepLimit && !failure_ && !cut_ &&
           !stopping_ && IsHtmlResponse(buffer_);
}

void SimpleURLFetcherProxyAgent::KeepResponse() { recent_.Keep(shared_from_this()); }

std::size_t SimpleURLFetcherProxyAgent::HeldBytes() const {
    std::lock_guard guard(lock_);
    return buffer_.size();
}

std::size_t SimpleURLFetcherProxyAgent::PeakUnreadBytes() const {
    std::lock_guard guard(lock_);
    return peakUnread_;
}

bool SimpleURLFetcherProxyAgent::Ended() const {
    std::lock_guard guard(lock_);
    return ended_;
}

bool SimpleURLFetcherProxyAgent::WasCut() const {
    std::lock_guard guard(lock_);
    return cut_;
}

bool SimpleURLFetcherProxyAgent::WaitUntilHeldBack(Milliseconds timeout) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, timeout, [&] { return heldBack_; });
}

// ---- RecentResponses

RecentResponses::RecentResponses(Milliseconds keepFor, Pick pick) : keepFor_(keepFor), pick_(std::move(pick)) {
    if (!pick_) pick_ = [] { return static_cast<std::size_t>(std::rand()) % kSlotCount; };
}

RecentResponses::~RecentResponses() { Clear(); }

RecentResponses& RecentResponses::Shared() {
    static RecentResponses table;
    return table;
}

void RecentResponses::FreeLocked(Slot& slot, std::vector<std::shared_ptr<SimpleURLFetcherProxyAgent>>& released) {
    if (slot.agent) {
        std::lock_guard agentGuard(slot.agent->lock_);
        slot.agent->kept_ = false;
        slot.agent->DropReadBytesLocked();
        slot.agent->StopIfAbandonedLocked();
        released.push_back(std::move(slot.agent));
    }
    slot.agent.reset();
    slot.response.reset();
    slot.urlKey.clear();
}

RecentResponses::Found RecentResponses::Take(const std::string& urlKey) {
    std::vector<std::shared_ptr<SimpleURLFetcherProxyAgent>> released;
    Found found;
    std::lock_guard guard(lock_);
    for (Slot& slot : slots_) {
        if (slot.Free() || slot.urlKey != urlKey) continue;
        if (std::chrono::steady_clock::now() - slot.since <= keepFor_) {
            found.agent = slot.agent;
            if (found.agent) found.reader = found.agent->AttachReader();
            found.response = std::move(slot.response);
        }
        FreeLocked(slot, released);
        break;
    }
    return found;
}

void RecentResponses::Keep(const std::shared_ptr<SimpleURLFetcherProxyAgent>& agent) {
    std::vector<std::shared_ptr<SimpleURLFetcherProxyAgent>> released;
    std::lock_guard guard(lock_);
    for (const Slot& slot : slots_) {
        if (!slot.Free() && slot.urlKey == agent->UrlKey()) return;
    }
    // One section under the agent's lock: the agent cannot finish between
    // the check and the claim. (Freeing another agent's slot takes that
    // agent's lock inside this one; only holders of the table lock ever
    // take two agent locks, so no other thread does it the other way.)
    std::lock_guard agentGuard(agent->lock_);
    if (agent->kept_ || !agent->KeepableLocked()) return;
    Slot* chosen = nullptr;
    for (Slot& slot : slots_) {
        if (slot.Free()) {
            chosen = &slot;
            break;
        }
    }
    if (!chosen) {
        chosen = &slots_[pick_() % kSlotCount];
        FreeLocked(*chosen, released);
    }
    chosen->urlKey = agent->UrlKey();
    chosen->since = std::chrono::steady_clock::now();
    if (agent->finished_) {
        chosen->response = agent->buffer_;
    } else {
        agent->kept_ = true;
        chosen->agent = agent;
    }
}

void RecentResponses::Clear() {
    std::vector<std::shared_ptr<SimpleURLFetcherProxyAgent>> released;
    std::lock_guard guard(lock_);
    for (Slot& slot : slots_) FreeLocked(slot, released);
}

void RecentResponses::Ended(SimpleURLFetcherProxyAgent& agent, bool normally) {
    std::vector<std::shared_ptr<SimpleURLFetcherProxyAgent>> released;
    std::lock_guard guard(lock_);
    for (Slot& slot : slots_) {
        if (slot.agent.get() != &agent) continue;
        std::string response;
        {
            std::lock_guard agentGuard(agent.lock_);
            normally = normally && agent.dropped_ == 0 && agent.ReceivedLocked() <= kKeepLimit;
            if (normally) response = agent.buffer_;
        }
        const std::string urlKey = slot.urlKey;
        const auto since = slot.since;
        FreeLocked(slot, released);
        if (normally) {
            slot.response = std::move(response);
            slot.urlKey = urlKey;
            slot.since = since;
        }
        break;
    }
}

void RecentResponses::Release(SimpleURLFetcherProxyAgent& agent) {
    std::vector<std::shared_ptr<SimpleURLFetcherProxyAgent>> released;
    std::lock_guard guard(lock_);
    for (Slot& slot : slots_) {
        if (slot.agent.get() == &agent) FreeLocked(slot, released);
    }
}

std::vector<std::string> RecentResponses::Urls() const {
    std::lock_guard guard(lock_);
    std::vector<std::string> urls;
    for (const Slot& slot : slots_) urls.push_back(slot.Free() ? std::string() : slot.urlKey);
    return urls;
}

}  // namespace pennaro
