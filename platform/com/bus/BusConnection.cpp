/*
 * Carries calls between processes as D-Bus method calls on the user's session bus, through sd-bus.
 * One I/O thread per connection, State::Run, sends and receives everything once Open has started
 * it; other threads queue closures with Submit and wake it through an eventfd. An outgoing call
 * waits in a map under its ticket until the reply, a failure or the end of the loop completes its
 * CallRecord and sets its event. An arriving call is kept under a ticket too, its handler runs on
 * a worker, and the Responder queues the answer back to the I/O thread. Names on the bus are
 * claimed, listed and watched over the same connection.
 */
#include "platform/com/bus/BusConnection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/com/Core.h"
#include "platform/com/bus/WireLimits.h"
#include "platform/com/bus/WorkerPool.h"
#include "platform/sync/Event.h"
#include "platform/sync/Thread.h"
#include "platform/sync/Wait.h"

namespace pennaro::bus {

namespace {

// Method call bodies are `t` (the call chain) followed by `ay` parts; replies are `u` (the
// verdict) followed by `ay` parts. StartCall and OnIncoming must agree on the first, Answer and
// OnReply on the second.
constexpr const char* kInterface = "org.pennaro.Object";
constexpr const char* kMember = "Call";
// A failure of the transport itself; the message is the HRESULT in hex.
constexpr const char* kFailureError = "org.pennaro.Object.Failed";

// The daemon's answers about a peer, as the codes clients expect.
HRESULT FromBusError(const sd_bus_error* error) {
    // sd-bus raises the same error itself when a call's time-out runs out, so a daemon query that
    // times out also ends here.
    if (sd_bus_error_has_name(error, SD_BUS_ERROR_NO_REPLY)) return RPC_E_SERVER_DIED;
    if (sd_bus_error_has_names(error, SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER,
                               SD_BUS_ERROR_UNKNOWN_OBJECT, SD_BUS_ERROR_DISCONNECTED)) {
        return RPC_E_DISCONNECTED;
    }
    if (sd_bus_error_has_name(error, SD_BUS_ERROR_LIMITS_EXCEEDED)) return kWireValueTooLarge;
    // The peer's text is parsed strictly: hex digits to the very end, at most 32 bits, and a
    // failure code. "8007000E" comes back as E_OUTOFMEMORY; "00000001" is a success code and falls
    // through to the general failure, so an error reply cannot turn into a success.
    if (sd_bus_error_has_name(error, kFailureError) && error->message != nullptr) {
        char* end = nullptr;
        const unsigned long code = std::strtoul(error->message, &end, 16);
        if (end != error->message && *end == '\0' && code <= 0xFFFFFFFFul) {
            const HRESULT hr = static_cast<HRESULT>(static_cast<DWORD>(code));
            if (FAILED(hr)) return hr;
        }
    }
    return RPC_E_SYS_CALL_FAILED;
}

// Takes the result of an sd-bus call as it is, a negative errno: -ENOTCONN is negated to ENOTCONN
// and gives RPC_E_DISCONNECTED. The size errors share one code with the limit checks made before
// sending.
HRESULT FromErrno(int negative) {
    switch (-negative) {
        case ENOTCONN:
        case ECONNRESET:
        case ESHUTDOWN:
            return RPC_E_DISCONNECTED;
        case ENOBUFS:
        case EMSGSIZE:
        case E2BIG:
            return kWireValueTooLarge;
        case ENOMEM:
            return E_OUTOFMEMORY;
        default:
            return RPC_E_SYS_CALL_FAILED;
    }
}

// Appends a body as arguments of type `ay`, cut at the bus's array limit.
int AppendBody(sd_bus_message* message, const std::vector<std::byte>& body) {
    std::size_t at = 0;
    // The body of the loop runs at least once, so an empty body still goes out as one empty array.
    // With a part limit of 10, a body of 25 bytes would go as 10, 10 and 5; ReadBody joins the
    // parts again.
    do {
        const std::size_t part = std::min(body.size() - at, kMaxWirePartBytes);
        const int r = sd_bus_message_append_array(message, 'y', body.data() + at, part);
        if (r < 0) return r;
        at += part;
    } while (at < body.size());
    return 0;
}

// Reads a body of `ay` arguments from the current position to the end. The
// signature is the peer's and is checked: nothing but `ay`, within limits.
int ReadBody(sd_bus_message* message, std::vector<std::byte>* body) {
    body->clear();
    while (true) {
        char type = 0;
        const char* contents = nullptr;
        int r = sd_bus_message_peek_type(message, &type, &contents);
        if (r < 0) return r;
        if (r == 0) return 0;
        // The type is checked before each read, so an array of anything but bytes is refused and
        // not reinterpreted.
        if (type != SD_BUS_TYPE_ARRAY || contents == nullptr || std::strcmp(contents, "y") != 0) {
            return -EBADMSG;
        }
        const void* data = nullptr;
        std::size_t size = 0;
        r = sd_bus_message_read_array(message, 'y', &data, &size);
        if (r < 0) return r;
        // Compared by subtraction, so the sum cannot overflow. The difference does not wrap
        // either: the body has passed this check for each earlier part and is at most
        // kMaxWireBytes long.
        if (size > kMaxWireBytes - body->size()) return -EBADMSG;
        const auto* first = static_cast<const std::byte*>(data);
        body->insert(body->end(), first, first + size);
    }
}

}  // namespace

// A call that arrived, waiting for its responder.
struct Responder::Link {
    // Weak, so a Responder kept for long does not keep the connection alive. Once the state is
    // gone, an answer is dropped.
    std::weak_ptr<BusConnection::State> state;
    // Key into State::incoming, where the message to be answered is held.
    std::uint64_t ticket = 0;
    std::string caller;  // unique bus name of the calling connection
    std::uint64_t chain = 0;
    // Set by the first answer; later ones are ignored. It is a plain flag without a lock, so one
    // Responder must not be answered from two threads at once.
    bool answered = false;
};

// What the I/O thread, the public methods and the workers share. Shared ownership lets Responders
// and name watches hold weak references that may outlive the connection.
struct BusConnection::State : std::enable_shared_from_this<BusConnection::State> {
    sd_bus* bus = nullptr;
    int wake = -1;  // eventfd
    std::string uniqueName;
    HANDLE thread = nullptr;
    WorkerPool workers;

    // Taken by other threads to reach the fields from here down to nameWatches. Handlers are
    // copied under it but run without it, so they can call back into the connection.
    std::mutex mutex;
    bool stopping = false;
    bool closed = false;
    std::vector<std::function<void()>> requests;  // run on the I/O thread
    std::map<std::string, std::shared_ptr<Handler>> exports;
    std::function<void()> onDisconnect;
    std::function<void(const std::string&)> onNameVanished;
    // Set when the name gets an owner (second: false) or loses it (true).
    std::multimap<std::string, std::pair<HANDLE, bool>> nameWatches;

    // I/O thread only.
    struct Outgoing {
        // Needed because the reply handlers are static and get just the entry as userdata.
        State* self = nullptr;
        std::uint64_t ticket = 0;
        std::shared_ptr<detail::CallRecord> call;
        // Shared with the waiting caller, so a reply that comes after the caller has gone still
        // writes into live memory.
        std::shared_ptr<std::vector<std::byte>> reply;
    };
    // Keyed by ticket; the entry is the reply handler's userdata.
    std::map<std::uint64_t, std::unique_ptr<Outgoing>> outgoing;
    // Each message here carries a reference taken in OnIncoming. Answer releases it, or the end of
    // Run for calls left unanswered.
    std::map<std::uint64_t, sd_bus_message*> incoming;
    // One counter for both maps, raised before use, so tickets start at 1. Only the I/O thread
    // touches it and it needs no lock.
    std::uint64_t lastTicket = 0;

    ~State() {
        if (wake >= 0) ::close(wake);
        // Flushes before closing, so that answers still queued in sd-bus get their chance to
        // leave.
        if (bus != nullptr) sd_bus_flush_close_unref(bus);
    }

    // Hands `request` to the I/O thread; false once the connection is closed.
    bool Submit(std::function<void()> request) {
        {
            // `closed` is tested under the same lock that Run holds to set it. A request is
            // therefore either queued in time for Run's last pass or refused here; none is left
            // behind unrun.
            std::lock_guard lock(mutex);
            if (closed) return false;
            requests.push_back(std::move(request));
        }
        // The eventfd adds the writes up, so several requests may cost one wake-up. Run takes the
        // whole queue each round, so none is missed by that.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake, &one, sizeof one);
        return true;
    }

    // Ends an outgoing call once: the entry leaves the map first, and an unknown ticket is
    // ignored. The entry is freed on return, so a reply handler must not touch its userdata after
    // this.
    void Complete(std::uint64_t ticket, HRESULT hr, DWORD verdict) {
        auto found = outgoing.find(ticket);
        if (found == outgoing.end()) return;
        const std::unique_ptr<Outgoing> done = std::move(found->second);
        outgoing.erase(found);
        Finish(*done->call, hr, verdict);
    }

    // The event is set last, since the woken thread reads the result and the verdict.
    static void Finish(detail::CallRecord& call, HRESULT hr, DWORD verdict) {
        call.result = hr;
        call.verdict = verdict;
        call.state = detail::CallRecord::Done;
        SetEvent(call.done);
    }

    // Turns the answer to a StartCall call into a result: an error reply through FromBusError, a
    // handled verdict into S_OK with the body, a rejection into RPC_E_CALL_REJECTED with the
    // verdict passed along. Anything else is a bad message.
    static int OnReply(sd_bus_message* reply, void* userdata, sd_bus_error*) {
        auto* entry = static_cast<Outgoing*>(userdata);
        State* self = entry->self;
        // Copied out because Complete destroys the entry it is stored in.
        const std::uint64_t ticket = entry->ticket;
        if (sd_bus_message_is_method_error(reply, nullptr)) {
            self->Complete(ticket, FromBusError(sd_bus_message_get_error(reply)), SERVERCALL_ISHANDLED);
            return 0;
        }
        std::uint32_t verdict = 0;
        HRESULT hr = kWireBadMessage;
        if (sd_bus_message_read_basic(reply, 'u', &verdict) > 0) {
            if (verdict == SERVERCALL_ISHANDLED) {
                if (ReadBody(reply, entry->reply.get()) >= 0) hr = S_OK;
            } else if (verdict == SERVERCALL_REJECTED || verdict == SERVERCALL_RETRYLATER) {
                hr = RPC_E_CALL_REJECTED;
            }
        }
        // The peer may have sent any number as the verdict. It is reset so that a garbled reply is
        // not taken for a rejection.
        if (hr == kWireBadMessage) verdict = SERVERCALL_ISHANDLED;
        self->Complete(ticket, hr, verdict);
        return 0;
    }

    // Runs on the I/O thread. Each step is skipped once `r` is negative, and the one check at the
    // end completes the call with the error, so the waiter is released whichever step failed.
    void StartCall(const std::string& destination, const std::string& path,
                   const std::shared_ptr<const std::vector<std::byte>>& request,
                   std::unique_ptr<Outgoing> entry) {
        entry->self = this;
        entry->ticket = ++lastTicket;
        sd_bus_message* message = nullptr;
        int r = sd_bus_message_new_method_call(bus, &message, destination.c_str(), path.c_str(),
                                               kInterface, kMember);
        const std::uint64_t chain = entry->call->chain;
        if (r >= 0) r = sd_bus_message_append_basic(message, 't', &chain);
        if (r >= 0) r = AppendBody(message, *request);
        // No time-out: sd-bus would apply its default (25 s) for 0. The
        // slot floats: it goes with the reply or with the connection.
        if (r >= 0) r = sd_bus_call_async(bus, nullptr, message, &State::OnReply, entry.get(), UINT64_MAX);
        sd_bus_message_unref(message);
        if (r < 0) return Finish(*entry->call, FromErrno(r), SERVERCALL_ISHANDLED);
        // Stored after the call was sent, which is in time: replies are dispatched by
        // sd_bus_process on this same thread. Moving the unique_ptr leaves the Outgoing at its
        // address, so the userdata pointer stays valid.
        outgoing.emplace(entry->ticket, std::move(entry));
    }

    // A question to the bus daemon about a name; completed as a call is.
    static int OnDaemonReply(sd_bus_message* reply, void* userdata, sd_bus_error*) {
        auto* entry = static_cast<Outgoing*>(userdata);
        State* self = entry->self;
        const std::uint64_t ticket = entry->ticket;
        if (sd_bus_message_is_method_error(reply, nullptr)) {
            const sd_bus_error* error = sd_bus_message_get_error(reply);
            // Nobody owns the name asked about: an answer, not a failure.
            const HRESULT hr = sd_bus_error_has_name(error, SD_BUS_ERROR_NAME_HAS_NO_OWNER) ? S_FALSE
                                                                                           : FromBusError(error);
            self->Complete(ticket, hr, SERVERCALL_ISHANDLED);
            return 0;
        }
        HRESULT hr = kWireBadMessage;
        char type = 0;
        if (sd_bus_message_peek_type(reply, &type, nullptr) > 0) {
            // The reply type decides how the answer is packed into bytes: a number as its four
            // bytes in host order, a string without its terminator, a list of strings with a line
            // feed after each. RequestName, NameOwner and ListNames unpack these forms.
            if (type == 'u') {
                std::uint32_t code = 0;
                if (sd_bus_message_read_basic(reply, 'u', &code) > 0) {
                    const auto* bytes = reinterpret_cast<const std::byte*>(&code);
                    entry->reply->assign(bytes, bytes + sizeof code);
                    hr = S_OK;
                }
            } else if (type == 's') {
                const char* text = nullptr;
                if (sd_bus_message_read_basic(reply, 's', &text) > 0 && text != nullptr) {
                    const auto* bytes = reinterpret_cast<const std::byte*>(text);
                    entry->reply->assign(bytes, bytes + std::strlen(text));
                    hr = S_OK;
                }
            } else if (type == 'a' && sd_bus_message_enter_container(reply, 'a', "s") > 0) {
                // Names never hold a line feed.
                const char* text = nullptr;
                int r = 0;
                while ((r = sd_bus_message_read_basic(reply, 's', &text)) > 0 && text != nullptr) {
                    const auto* bytes = reinterpret_cast<const std::byte*>(text);
                    entry->reply->insert(entry->reply->end(), bytes, bytes + std::strlen(text));
                    entry->reply->push_back(std::byte{'\n'});
                }
                // A read result of 0 means the array ended properly; a negative one leaves the
                // bad-message result in place, even if some names were already appended.
                if (r == 0 && sd_bus_message_exit_container(reply) >= 0) hr = S_OK;
            }
        }
        self->Complete(ticket, hr, SERVERCALL_ISHANDLED);
        return 0;
    }

    // Only RequestName takes flags, and an empty name means a member without arguments, such as
    // ListNames. Unlike StartCall this passes a time-out of 0, so sd-bus applies its default.
    void StartDaemonCall(const char* member, const std::string& name, std::uint32_t flags,
                         std::unique_ptr<Outgoing> entry) {
        entry->self = this;
        entry->ticket = ++lastTicket;
        sd_bus_message* message = nullptr;
        int r = sd_bus_message_new_method_call(bus, &message, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                               "org.freedesktop.DBus", member);
        if (r >= 0 && !name.empty()) r = sd_bus_message_append_basic(message, 's', name.c_str());
        if (r >= 0 && std::strcmp(member, "RequestName") == 0) r = sd_bus_message_append_basic(message, 'u', &flags);
        if (r >= 0) r = sd_bus_call_async(bus, nullptr, message, &State::OnDaemonReply, entry.get(), 0);
        sd_bus_message_unref(message);
        if (r < 0) return Finish(*entry->call, FromErrno(r), SERVERCALL_ISHANDLED);
        outgoing.emplace(entry->ticket, std::move(entry));
    }

    // Runs on the I/O thread for each message to any path. It checks and unpacks the call, keeps
    // the message for the answer and leaves the handler to a worker, so a slow handler does not
    // hold up the bus. Returning 0 leaves the message to other handlers; 1 claims it.
    static int OnIncoming(sd_bus_message* message, void* userdata, sd_bus_error*) {
        auto* self = static_cast<State*>(userdata);
        if (!sd_bus_message_is_method_call(message, kInterface, kMember)) return 0;
        // Held by shared pointer, so Withdraw or a new Export during the call does not destroy the
        // handler under the worker.
        std::shared_ptr<Handler> handler;
        {
            std::lock_guard lock(self->mutex);
            auto found = self->exports.find(sd_bus_message_get_path(message));
            if (found != self->exports.end()) handler = found->second;
        }
        if (!handler) {
            return sd_bus_reply_method_errorf(message, SD_BUS_ERROR_UNKNOWN_OBJECT, "no object at %s",
                                              sd_bus_message_get_path(message));
        }
        std::uint64_t chain = 0;
        std::vector<std::byte> body;
        // A result of 0 means the message has no such argument, so a call without a chain is
        // refused like a malformed one.
        if (sd_bus_message_read_basic(message, 't', &chain) <= 0 || ReadBody(message, &body) < 0) {
            char code[16];
            std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(kWireBadMessage));
            return sd_bus_reply_method_errorf(message, kFailureError, "%s", code);
        }
        const std::uint64_t ticket = ++self->lastTicket;
        // sd-bus drops its own reference after this callback, while the answer comes later. The
        // extra reference keeps the message until then.
        self->incoming.emplace(ticket, sd_bus_message_ref(message));
        Responder responder;
        responder.link_ = std::make_shared<Responder::Link>();
        responder.link_->state = self->weak_from_this();
        responder.link_->ticket = ticket;
        if (const char* sender = sd_bus_message_get_sender(message)) responder.link_->caller = sender;
        responder.link_->chain = chain;
        // Body and Responder sit behind one shared pointer, so copying the closure duplicates
        // neither. If the closure is destroyed without having run, the Responder's destructor
        // answers the caller.
        auto held = std::make_shared<std::pair<std::vector<std::byte>, Responder>>(std::move(body),
                                                                                std::move(responder));
        self->workers.Post([handler, held] { (*handler)(std::move(held->first), std::move(held->second)); });
        return 1;
    }

    // On the I/O thread: answers a call that arrived.
    void Answer(std::uint64_t ticket, HRESULT failure, DWORD verdict,
                const std::shared_ptr<std::vector<std::byte>>& body) {
        auto found = incoming.find(ticket);
        if (found == incoming.end()) return;
        // The reference held by the map passes to this function, and both ways out release it.
        sd_bus_message* call = found->second;
        incoming.erase(found);
        sd_bus_message* reply = nullptr;
        int r = 0;
        if (SUCCEEDED(failure)) {
            r = sd_bus_message_new_method_return(call, &reply);
            if (r >= 0) r = sd_bus_message_append_basic(reply, 'u', &verdict);
            if (r >= 0 && body) r = AppendBody(reply, *body);
            if (r >= 0) r = sd_bus_send(bus, reply, nullptr);
            sd_bus_message_unref(reply);
            if (r >= 0) {
                sd_bus_message_unref(call);
                return;
            }
            // A reply that could not be built or sent becomes an error reply. The caller waits
            // without a time-out and would otherwise hang.
            failure = FromErrno(r);
        }
        char code[16];
        std::snprintf(code, sizeof code, "%08X", static_cast<unsigned>(failure));
        sd_bus_reply_method_errorf(call, kFailureError, "%s", code);
        sd_bus_message_unref(call);
    }

    // A unique name left the bus: the handler runs on a worker, since it
    // releases objects.
    static int OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
        auto* self = static_cast<State*>(userdata);
        const char* name = nullptr;
        const char* before = nullptr;
        const char* after = nullptr;
        if (sd_bus_message_read(message, "sss", &name, &before, &after) < 0) return 0;
        if (name == nullptr || after == nullptr) return 0;
        {
            // An empty new owner means that the name is free. A direct change from one owner to
            // another counts as gaining one.
            const bool lost = after[0] == '\0';
            std::lock_guard lock(self->mutex);
            auto [first, last] = self->nameWatches.equal_range(name);
            for (auto it = first; it != last; ++it) {
                // Set under the lock: once the watch returned by WatchName has been released, no
                // later signal can reach the event, and its owner may close it.
                if (it->second.second == lost) SetEvent(it->second.first);
            }
        }
        if (after[0] != '\0') return 0;
        // Unique names begin with a colon and stand for connections; the loss of a well-known name
        // does not mean that its process has gone.
        if (name[0] != ':') return 0;
        std::function<void(const std::string&)> handler;
        {
            std::lock_guard lock(self->mutex);
            handler = self->onNameVanished;
        }
        if (handler) self->workers.Post([handler, gone = std::string(name)] { handler(gone); });
        return 0;
    }

    // The body of the I/O thread. Each round runs the queued requests, lets sd-bus work until it
    // has nothing left, then sleeps until the socket, the eventfd or a time-out calls for more.
    void Run() {
        sd_bus_slot* fallback = nullptr;
        // A fallback at the root receives calls to every path, and OnIncoming looks the path up in
        // `exports`. Export and Withdraw thus need just the mutex and no access to the bus from
        // other threads.
        sd_bus_add_fallback(bus, &fallback, "/", &State::OnIncoming, this);
        sd_bus_slot* vanished = nullptr;
        sd_bus_match_signal_async(bus, &vanished, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameOwnerChanged", &State::OnNameOwnerChanged,
                                  nullptr, this);
        bool lost = false;
        while (true) {
            std::vector<std::function<void()>> batch;
            {
                std::lock_guard lock(mutex);
                // Checked before the queue is taken, so requests still waiting at shutdown stay
                // there for the last pass below.
                if (stopping) break;
                batch.swap(requests);
            }
            // Run without the lock, because a request may complete calls or lead to another
            // Submit.
            for (auto& request : batch) request();
            int r;
            // Must be drained to 0 before polling: sd-bus may already hold messages read from the
            // socket, and poll would not report those.
            while ((r = sd_bus_process(bus, nullptr)) > 0) {
            }
            if (r < 0 || !sd_bus_is_open(bus)) {
                lost = true;
                break;
            }
            pollfd fds[2] = {{sd_bus_get_fd(bus), static_cast<short>(sd_bus_get_events(bus)), 0},
                             {wake, POLLIN, 0}};
            std::uint64_t until = UINT64_MAX;
            int timeout = -1;
            if (sd_bus_get_timeout(bus, &until) >= 0 && until != UINT64_MAX) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                const std::uint64_t nowUs = std::uint64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
                // sd-bus gives an absolute time in microseconds, poll wants milliseconds from now.
                // Rounding up avoids waking too early and spinning: 1500 µs left gives (1500 +
                // 999) / 1000 = 2 ms. The cap of 60000 keeps the value within an int; a longer
                // wait is simply computed again.
                timeout = until <= nowUs ? 0 : static_cast<int>(std::min<std::uint64_t>((until - nowUs + 999) / 1000, 60000));
            }
            ::poll(fds, 2, timeout);
            // Reading resets the counter, without which poll would return at once each round. A
            // Submit made after the queue was taken leaves the counter raised, so the poll above
            // does not sleep through it.
            if (fds[1].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t read = ::read(wake, &count, sizeof count);
            }
        }
        std::function<void()> disconnected;
        {
            std::lock_guard lock(mutex);
            // From here Submit refuses, so `requests` can no longer grow and is walked below
            // without the lock.
            closed = true;
            // The handler is told of a lost bus, not of an ordinary shutdown through the
            // destructor.
            if (lost) disconnected = onDisconnect;
        }
        // What is left fails: outgoing calls, and the requests that came
        // too late (they may carry calls to complete).
        for (auto& request : requests) request();
        requests.clear();
        while (!outgoing.empty()) Complete(outgoing.begin()->first, RPC_E_DISCONNECTED, SERVERCALL_ISHANDLED);
        // These callers get no reply from here. A Responder that answers later is refused by
        // Submit.
        for (auto& [ticket, message] : incoming) sd_bus_message_unref(message);
        incoming.clear();
        sd_bus_slot_unref(fallback);
        sd_bus_slot_unref(vanished);
        // Comes last, when all outgoing calls have been completed. It runs on the I/O thread, so
        // the handler must not destroy the BusConnection, whose destructor waits for this thread.
        if (disconnected) disconnected();
    }
};

using State = BusConnection::State;

// A handler that drops its Responder unanswered still releases the caller, who would otherwise
// wait without limit.
Responder::~Responder() {
    if (link_ && !link_->answered) Fail(RPC_E_DISCONNECTED);
}

const std::string& Responder::Caller() const {
    static const std::string none;
    return link_ ? link_->caller : none;
}

std::uint64_t Responder::Chain() const { return link_ ? link_->chain : 0; }

void Responder::Reply(std::vector<std::byte> body) {
    if (!link_ || link_->answered) return;
    // Checked before `answered` is set, since Fail does nothing on an answered link.
    if (body.size() > kMaxWireBytes) return Fail(kWireValueTooLarge);
    link_->answered = true;
    auto state = link_->state.lock();
    if (!state) return;
    auto shared = std::make_shared<std::vector<std::byte>>(std::move(body));
    const std::uint64_t ticket = link_->ticket;
    // A raw pointer, because the closure is stored inside State itself and a shared one would make
    // State own itself. The closure runs on the I/O thread, which the connection's destructor
    // waits for.
    State* raw = state.get();
    state->Submit([raw, ticket, shared] { raw->Answer(ticket, S_OK, SERVERCALL_ISHANDLED, shared); });
}

void Responder::Fail(HRESULT hr) {
    if (!link_ || link_->answered) return;
    link_->answered = true;
    auto state = link_->state.lock();
    if (!state) return;
    const std::uint64_t ticket = link_->ticket;
    State* raw = state.get();
    // Answer takes a success code to mean a normal reply, so one passed in here by mistake is
    // replaced by E_UNEXPECTED.
    state->Submit([raw, ticket, hr] { raw->Answer(ticket, FAILED(hr) ? hr : E_UNEXPECTED, 0, nullptr); });
}

// Sends a normal reply holding the verdict and no body. With SERVERCALL_REJECTED or
// SERVERCALL_RETRYLATER the caller's OnReply reports RPC_E_CALL_REJECTED together with that
// verdict.
void Responder::TurnAway(DWORD verdict) {
    if (!link_ || link_->answered) return;
    link_->answered = true;
    auto state = link_->state.lock();
    if (!state) return;
    const std::uint64_t ticket = link_->ticket;
    State* raw = state.get();
    state->Submit([raw, ticket, verdict] { raw->Answer(ticket, S_OK, verdict, nullptr); });
}

BusConnection::BusConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}

// The bus, its unique name and the eventfd are set up before the thread starts, so Run finds them
// complete. On an early return the destructor of State releases what was opened so far.
HRESULT BusConnection::Open(std::unique_ptr<BusConnection>* connection) {
    connection->reset();
    auto state = std::make_unique<State>();
    int r = sd_bus_open_user(&state->bus);
    if (r < 0) return RPC_E_DISCONNECTED;
    const char* unique = nullptr;
    r = sd_bus_get_unique_name(state->bus, &unique);
    if (r < 0) return RPC_E_DISCONNECTED;
    state->uniqueName = unique;
    state->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state->wake < 0) return RPC_E_OUT_OF_RESOURCES;
    std::unique_ptr<BusConnection> made(new BusConnection(std::move(state)));
    State* raw = made->state_.get();
    made->state_->thread = CreateThread([raw] {
        raw->Run();
        return DWORD{0};
    });
    // `made` is destroyed on this return; its destructor skips the wait because there is no
    // thread.
    if (made->state_->thread == nullptr) return RPC_E_OUT_OF_RESOURCES;
    *connection = std::move(made);
    return S_OK;
}

BusConnection* BusConnection::ForProcess(HRESULT* hr) {
    static std::mutex mutex;
    static BusConnection* process = nullptr;
    // S_FALSE stands for "not tried yet"; Open itself returns S_OK or a failure. A failure is kept
    // as well, so later callers get the same code and a null connection without another attempt.
    static HRESULT opened = S_FALSE;
    std::lock_guard lock(mutex);
    if (opened == S_FALSE) {
        std::unique_ptr<BusConnection> made;
        opened = Open(&made);
        process = made.release();  // lives as long as the process
    }
    if (hr) *hr = opened;
    return process;
}

// Stops the loop and waits until it has ended, by which time outstanding calls have been completed
// with RPC_E_DISCONNECTED. The wake-up is needed because the thread may be asleep in poll with no
// time-out.
BusConnection::~BusConnection() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(state_->wake, &one, sizeof one);
    if (state_->thread) {
        WaitForSingleObject(state_->thread, INFINITE);
        CloseHandle(state_->thread);
    }
}

const std::string& BusConnection::UniqueName() const { return state_->uniqueName; }

void BusConnection::Export(const std::string& path, Handler handler) {
    std::lock_guard lock(state_->mutex);
    state_->exports[path] = std::make_shared<Handler>(std::move(handler));
}

// Affects calls that arrive from now on. A handler already posted to a worker still runs, and this
// does not wait for it.
void BusConnection::Withdraw(const std::string& path) {
    std::lock_guard lock(state_->mutex);
    state_->exports.erase(path);
}

// Returns whether the request was queued, not whether it was sent; later failures arrive through
// the CallRecord. On false the closure is dropped and nobody completes the record here.
bool BusConnection::Send(const std::string& destination, const std::string& path,
                         std::shared_ptr<const std::vector<std::byte>> request,
                         const std::shared_ptr<detail::CallRecord>& call,
                         std::shared_ptr<std::vector<std::byte>> reply) {
    // Sent at once: a message filter cannot cancel it any more.
    call->state = detail::CallRecord::Running;
    State* raw = state_.get();
    return state_->Submit([raw, destination, path, request, call, reply] {
        // Reached when the request runs in Run's last pass: the call is completed as disconnected
        // and not sent.
        if (raw->closed || raw->stopping) return State::Finish(*call, RPC_E_DISCONNECTED, SERVERCALL_ISHANDLED);
        auto entry = std::make_unique<State::Outgoing>();
        entry->call = call;
        entry->reply = reply;
        raw->StartCall(destination, path, request, std::move(entry));
    });
}

HRESULT BusConnection::Call(const std::string& destination, const std::string& path,
                            std::vector<std::byte> request, std::vector<std::byte>* reply) {
    reply->clear();
    if (request.size() > kMaxWireBytes) return kWireValueTooLarge;
    auto body = std::make_shared<const std::vector<std::byte>>(std::move(request));
    auto answer = std::make_shared<std::vector<std::byte>>();
    const HRESULT hr = detail::PostAndAwait(
        0, [] { return std::make_shared<detail::CallRecord>(nullptr); },
        [&](const std::shared_ptr<detail::CallRecord>& call) {
            // Emptied at each attempt, so that nothing of an earlier one is left in the reply.
            answer->clear();
            return Send(destination, path, body, call, answer);
        });
    if (SUCCEEDED(hr)) *reply = std::move(*answer);
    return hr;
}

// `member` is captured as a bare pointer and read later on the I/O thread, so it must outlive the
// call; the callers here pass string literals.
HRESULT BusConnection::AskDaemon(const char* member, const std::string& name, std::uint32_t flags,
                                 std::vector<std::byte>* reply) {
    reply->clear();
    auto answer = std::make_shared<std::vector<std::byte>>();
    State* raw = state_.get();
    const HRESULT hr = detail::PostAndAwait(
        0, [] { return std::make_shared<detail::CallRecord>(nullptr); },
        [&](const std::shared_ptr<detail::CallRecord>& call) {
            call->state = detail::CallRecord::Running;
            return state_->Submit([raw, member, name, flags, call, answer] {
                if (raw->closed || raw->stopping) return State::Finish(*call, RPC_E_DISCONNECTED, SERVERCALL_ISHANDLED);
                auto entry = std::make_unique<State::Outgoing>();
                entry->call = call;
                entry->reply = answer;
                raw->StartDaemonCall(member, name, flags, std::move(entry));
            });
        });
    // Just for S_OK: S_FALSE means that the name has no owner, and then `reply` stays empty.
    if (hr == S_OK) *reply = std::move(*answer);
    return hr;
}

HRESULT BusConnection::RequestName(const std::string& name, std::uint32_t flags, std::uint32_t* code) {
    std::vector<std::byte> reply;
    const HRESULT hr = AskDaemon("RequestName", name, flags, &reply);
    if (FAILED(hr)) return hr;
    // Makes sure the answer was the four-byte number and not text before it is copied into `code`.
    if (reply.size() != sizeof *code) return kWireBadMessage;
    std::memcpy(code, reply.data(), sizeof *code);
    return S_OK;
}

HRESULT BusConnection::ClaimName(const std::string& name) {
    // Flag 4: do not queue behind an owner. Answers: 1 now the owner, 3 taken,
    // 4 already this connection's.
    std::uint32_t code = 0;
    const HRESULT hr = RequestName(name, 4, &code);
    if (FAILED(hr)) return hr;
    return code == 1 || code == 4 ? S_OK : CO_E_OBJISREG;
}

HRESULT BusConnection::QueueForName(const std::string& name) {
    // No flags: queue behind an owner, never replace it. Answers: 1 now the
    // owner, 2 in the queue, 4 already this connection's.
    std::uint32_t code = 0;
    const HRESULT hr = RequestName(name, 0, &code);
    if (FAILED(hr)) return hr;
    if (code == 1 || code == 4) return S_OK;
    // S_FALSE is a success code too, so callers must compare with S_OK to know that they own the
    // name.
    return code == 2 ? S_FALSE : E_UNEXPECTED;
}

HRESULT BusConnection::ListNames(std::vector<std::string>* names) {
    names->clear();
    std::vector<std::byte> reply;
    const HRESULT hr = AskDaemon("ListNames", std::string(), 0, &reply);
    if (FAILED(hr)) return hr;
    std::string name;
    // Each name ends with a line feed, so ":1.5\nab\n" yields ":1.5" and "ab", with nothing left
    // over after the loop.
    for (const std::byte b : reply) {
        if (b == std::byte{'\n'}) {
            names->push_back(std::move(name));
            name.clear();
        } else {
            name.push_back(static_cast<char>(b));
        }
    }
    return S_OK;
}

HRESULT BusConnection::ReleaseName(const std::string& name) {
    std::vector<std::byte> reply;
    const HRESULT hr = AskDaemon("ReleaseName", name, 0, &reply);
    // The daemon's answer code is not looked at, so releasing a name that this connection does not
    // own also gives S_OK.
    return FAILED(hr) ? hr : S_OK;
}

HRESULT BusConnection::NameOwner(const std::string& name, std::string* owner) {
    owner->clear();
    std::vector<std::byte> reply;
    const HRESULT hr = AskDaemon("GetNameOwner", name, 0, &reply);
    // Passes S_FALSE on for a name without an owner, with `owner` left empty.
    if (hr != S_OK) return hr;
    owner->assign(reinterpret_cast<const char*>(reply.data()), reply.size());
    return S_OK;
}

// The watch lasts as long as the returned pointer. It reports changes that arrive after it was
// set, not the present state, so set the watch first and then ask NameOwner; otherwise a change in
// between is missed. The event stays the caller's.
std::shared_ptr<void> BusConnection::WatchName(const std::string& name, HANDLE event, bool whenLost) {
    std::multimap<std::string, std::pair<HANDLE, bool>>::iterator entry;
    {
        std::lock_guard lock(state_->mutex);
        entry = state_->nameWatches.emplace(name, std::make_pair(event, whenLost));
    }
    std::weak_ptr<State> weak = state_;
    // A shared_ptr runs its deleter even for a null pointer, which makes it a plain scope guard.
    // The iterator stays valid while other watches come and go, and the weak reference covers a
    // watch that outlives the connection.
    return std::shared_ptr<void>(nullptr, [weak, entry](void*) {
        if (auto state = weak.lock()) {
            std::lock_guard lock(state->mutex);
            state->nameWatches.erase(entry);
        }
    });
}

void BusConnection::OnNameVanished(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(state_->mutex);
    state_->onNameVanished = std::move(handler);
}

void BusConnection::OnDisconnect(std::function<void()> handler) {
    std::lock_guard lock(state_->mutex);
    state_->onDisconnect = std::move(handler);
}

void BusConnection::SetDefaultTimeoutForTest(std::uint64_t microseconds) {
    State* raw = state_.get();
    // Goes through the I/O thread like other uses of the bus. It affects calls made with a
    // time-out of 0, which are the daemon queries; StartCall passes UINT64_MAX and is unaffected.
    state_->Submit([raw, microseconds] { sd_bus_set_method_call_timeout(raw->bus, microseconds); });
}

}  // namespace pennaro::bus
