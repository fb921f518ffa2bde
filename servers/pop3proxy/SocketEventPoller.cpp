#include "servers/pop3proxy/SocketEventPoller.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/sync/Event.h"
#include "servers/pop3proxy/AsyncSocketNotifier.h"

namespace pennaro {

namespace {

short PollEventsOf(long armed) {
    short events = 0;
    if (armed & (FD_READ | FD_ACCEPT)) events |= POLLIN;
    if (armed & FD_OOB) events |= POLLPRI;
    if (armed & (FD_WRITE | FD_CONNECT)) events |= POLLOUT;
    // Always asked for: after the peer's end a readable socket is news
    // only while bytes are queued.
    events |= POLLRDHUP;
    return events;
}

bool HasQueuedBytes(int descriptor) {
    int count = 0;
    return ioctl(descriptor, FIONREAD, &count) == 0 && count > 0;
}

// What revents report of the armed events.
long ReportOf(int descriptor, short revents, long armed) {
    const bool ended = (revents & (POLLHUP | POLLERR | POLLRDHUP)) != 0;
    long report = 0;
    if (revents & POLLIN) {
        report |= armed & FD_ACCEPT;
        // After the peer's end, POLLIN stays up for ever: read is news only
        // while bytes are queued.
        if ((armed & FD_READ) && (!ended || HasQueuedBytes(descriptor))) report |= FD_READ;
    }
    if (revents & POLLPRI) report |= armed & FD_OOB;
    if (revents & POLLOUT) report |= armed & (FD_WRITE | FD_CONNECT);
    // A writer must try its send to learn of the failure.
    if (revents & (POLLHUP | POLLERR)) report |= armed & FD_WRITE;
    if (ended) report |= armed & FD_CLOSE;
    return report;
}

}  // namespace

SocketEventPoller& SocketEventPoller::Instance() {
    static SocketEventPoller poller;
    return poller;
}

SocketEventPoller::SocketEventPoller() { wakeDescriptor_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

SocketEventPoller::~SocketEventPoller() {
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    Wake();
    if (thread_.joinable()) thread_.join();
    acknowledged_.notify_all();
    if (wakeDescriptor_ >= 0) close(wakeDescriptor_);
}

void SocketEventPoller::Wake() {
    const std::uint64_t one = 1;
    // A full counter still wakes the poll: nothing to do on failure.
    [[maybe_unused]] const ssize_t written = write(wakeDescriptor_, &one, sizeof one);
}

void SocketEventPoller::Add(AsyncSocketNotifier& notifier, int descriptor, long mask) {
    std::lock_guard guard(lock_);
    if (const auto old = descriptors_.find(&notifier); old != descriptors_.end()) {
        entries_.erase(old->second);
        descriptors_.erase(old);
    }
    // A descriptor bound to another notifier before belongs to this one now.
    if (const auto other = entries_.find(descriptor); other != entries_.end()) {
        descriptors_.erase(other->second.notifier);
    }
    entries_[descriptor] = Entry{&notifier, ++nextId_, mask, mask};
    descriptors_[&notifier] = descriptor;
    ++generation_;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    Wake();
}

void SocketEventPoller::Rearm(const AsyncSocketNotifier& notifier, long mask) {
    std::lock_guard guard(lock_);
    const auto found = descriptors_.find(&notifier);
    if (found == descriptors_.end()) return;
    Entry& entry = entries_[found->second];
    const long armed = entry.armed | (mask & entry.selected & ~FD_CLOSE);
    if (armed == entry.armed) return;
    entry.armed = armed;
    Wake();
}

void SocketEventPoller::Remove(const AsyncSocketNotifier& notifier) {
    std::unique_lock guard(lock_);
    const auto found = descriptors_.find(&notifier);
    if (found == descriptors_.end()) return;
    entries_.erase(found->second);
    descriptors_.erase(found);
    const std::uint64_t wanted = ++generation_;
    Wake();
    acknowledged_.wait(guard, [&] { return stopping_ || acknowledgedGeneration_ >= wanted; });
}

void SocketEventPoller::Run() {
    std::vector<pollfd> polled;
    std::vector<std::uint64_t> ids;
    for (;;) {
        {
            std::lock_guard guard(lock_);
            if (stopping_) return;
            polled.assign(1, pollfd{wakeDescriptor_, POLLIN, 0});
            ids.assign(1, 0);
            for (const auto& [descriptor, entry] : entries_) {
                if (entry.armed == 0) continue;
                polled.push_back(pollfd{descriptor, PollEventsOf(entry.armed), 0});
                ids.push_back(entry.id);
            }
            // Whatever was taken out before this point is out of the set.
            acknowledgedGeneration_ = generation_;
        }
        acknowledged_.notify_all();
        if (poll(polled.data(), polled.size(), -1) < 0) continue;  // EINTR
        if (polled[0].revents & POLLIN) {
            std::uint64_t count;
            [[maybe_unused]] const ssize_t got = read(wakeDescriptor_, &count, sizeof count);
        }
        std::lock_guard guard(lock_);
        for (std::size_t i = 1; i < polled.size(); ++i) {
            if (polled[i].revents == 0) continue;
            const auto found = entries_.find(polled[i].fd);
            // Removed, or bound anew, while the poll ran: not this binding's news.
            if (found == entries_.end() || found->second.id != ids[i]) continue;
            Entry& entry = found->second;
            const long report = ReportOf(polled[i].fd, polled[i].revents, entry.armed);
            entry.armed &= ~report;
            // An ended connection polls ready for ever: everything rests
            // until a thread waits again (which then gets one more look).
            if (polled[i].revents & (POLLHUP | POLLERR | POLLRDHUP)) entry.armed = 0;
            for (int bit = 0; bit < 6; ++bit) {
                if (report & (1L << bit)) SetEvent(entry.notifier->events_[bit]);
            }
        }
    }
}

}  // namespace pennaro
