#include "servers/pop3proxy/Pop3ConnectionThread.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>

#include "servers/pop3proxy/NotifierMaker.h"
#include "servers/pop3proxy/Pop3Command.h"
#include "servers/pop3proxy/SecretWipe.h"

namespace pennaro {

namespace {

constexpr std::size_t kPeekSize = 4096;

}  // namespace

Pop3ConnectionThread::Pop3ConnectionThread(Socket socket, Pop3ConnectionOwner& owner)
    : owner_(owner), timeouts_(owner.Timeouts()), socket_(std::move(socket)) {
    agent_ = owner_.CreateAgent();
    if (agent_) agent_->SetConnection(this);
    Start();
}

bool Pop3ConnectionThread::IsSocketOpen() const {
    std::lock_guard guard(socketLock_);
    return !closed_;
}

bool Pop3ConnectionThread::SendLine(const std::string& text) {
    std::lock_guard sending(sendLock_);
    if (!IsSocketOpen()) return false;
    std::string bytes = text + "\r\n";
    try {
        // The descriptor stays open until this thread's OnEnd; a close from
        // another thread only wakes the send.
        socket_.Send(bytes, Milliseconds(timeouts_.sendStall));
        return true;
    } catch (const SocketError&) {
        return false;
    }
}

void Pop3ConnectionThread::OnStart() {
    AsyncSocketNotifier* notifier = CreateSocketNotifier();
    bool bound = false;
    if (notifier) {
        try {
            notifier->SelectEvents(socket_.Descriptor(), kClientEvents);
            bound = true;
        } catch (const std::exception&) {
        }
    }
    {
        std::lock_guard guard(socketLock_);
        notifier_ = notifier;
    }
    if (!bound) RequestStop();
    Wake();
}

void Pop3ConnectionThread::DoWork() {
    try {
        Session();
    } catch (const std::exception&) {
        // Ends the session like QUIT, without a reply.
    }
    EndSession();
}

bool Pop3ConnectionThread::Relay(const std::string& line) {
    std::string response;
    return agent_->SendCommand(line) && agent_->ReceiveResponse(response) && SendLine(response);
}

void Pop3ConnectionThread::Session() {
    if (!agent_) return;
    std::string greeting;
    if (!agent_->ReceiveResponse(greeting) || !SendLine(greeting)) return;
    int state = 0;
    std::string line;
    for (;;) {
        WipeSecret(line);  // the last line may have been PASS
        const ReadResult read = ReadLine(line);
        if (read == ReadResult::TooLong) {
            if (SendLine("-ERR command line too long")) DrainBeforeClose();
            return;
        }
        if (read != ReadResult::Line) return;
        Pop3Command command = ParsePop3Command(line);
        WipeSecret(command.argument);  // a copy of a password, unused here
        if (command.Is("QUIT")) {
            Relay(line);
            return;
        }
        bool known = false;
        if (state == 0 && command.Is("USER")) {
            if (!Relay(line)) return;
            state = 1;
            known = true;
        } else if (state == 1 && command.Is("PASS")) {
            const bool relayed = Relay(line);
            WipeSecret(line);
            if (!relayed) return;
            state = 2;
            known = true;
        } else if (state == 2) {
            known = agent_->HandleCommand(line);
        }
        if (!known && !SendLine("-ERR Unknown command: " + command.word)) return;
    }
}

void Pop3ConnectionThread::EndSession() {
    Pop3Agent* agent = nullptr;
    {
        std::lock_guard guard(agentLock_);
        agent = agent_;
        agent_ = nullptr;
    }
    if (agent) {
        // The server side of the session is over as well.
        agent->Abort();
        owner_.AgentFinished(agent);
    }
    RequestStop();
}

void Pop3ConnectionThread::DrainBeforeClose() {
    // A close with unread bytes would reset the connection, and the client
    // could lose the last reply: end our side, then read and drop what the
    // client still sends, for a short while and a bounded amount.
    constexpr std::size_t kMaxDrained = 1024 * 1024;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::lock_guard guard(socketLock_);
    if (closed_) return;
    const int descriptor = socket_.Descriptor();
    shutdown(descriptor, SHUT_WR);
    char buffer[kPeekSize];
    for (std::size_t drained = 0; drained < kMaxDrained;) {
        if (!(net_detail::WaitReady(descriptor, POLLIN, deadline) & (POLLIN | POLLHUP | POLLERR))) return;
        const ssize_t got = ::recv(descriptor, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        drained += static_cast<std::size_t>(got);
    }
}

Pop3ConnectionThread::ReadResult Pop3ConnectionThread::ReadLine(std::string& line) {
    line.clear();
    for (;;) {
        if (!IsSocketOpen()) return ReadResult::Closed;
        if (!peerClosed_) {
            AsyncSocketNotifier* notifier;
            {
                std::lock_guard guard(socketLock_);
                notifier = notifier_;
            }
            if (!notifier) return ReadResult::Closed;
            const DWORD waited = notifier->WaitForEvents(kClientEvents, timeouts_.clientIdle);
            if (waited == WAIT_TIMEOUT) return ReadResult::Idle;
            if (waited == WAIT_FAILED) return ReadResult::Closed;
            // After the peer's end no event comes again: read what is left.
            if (AsyncSocketNotifier::EventOfWaitResult(kClientEvents, waited) == FD_CLOSE) peerClosed_ = true;
            if (!IsSocketOpen()) return ReadResult::Closed;
        }
        const Intake intake = TakeAvailable(line);
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
            line.resize(line.size() - 2);
            return line.size() > kMaxPop3CommandLine ? ReadResult::TooLong : ReadResult::Line;
        }
        if (line.size() > kMaxPop3CommandLine + 2) return ReadResult::TooLong;
        if (intake == Intake::PeerGone || (peerClosed_ && intake == Intake::NothingYet)) return ReadResult::Closed;
    }
}

Pop3ConnectionThread::Intake Pop3ConnectionThread::TakeAvailable(std::string& line) {
    std::lock_guard guard(socketLock_);
    if (closed_) return Intake::PeerGone;
    const int descriptor = socket_.Descriptor();
    char buffer[kPeekSize];
    Intake intake = Intake::NothingYet;
    while (line.size() <= kMaxPop3CommandLine + 2) {
        const ssize_t peeked = ::recv(descriptor, buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT);
        if (peeked < 0 && errno == EINTR) continue;
        if (peeked < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? intake : Intake::PeerGone;
        if (peeked == 0) return Intake::PeerGone;
        const std::string_view seen(buffer, static_cast<std::size_t>(peeked));
        const std::size_t end = seen.find("\r\n");
        std::size_t take = end != std::string_view::npos ? end + 2 : seen.size();
        // A CR that ended the bytes taken so far and the LF that comes now
        // are one line end, split between two segments.
        if (!line.empty() && line.back() == '\r' && seen.front() == '\n') take = 1;
        // Never more than one byte past the longest line.
        take = std::min(take, kMaxPop3CommandLine + 3 - line.size());
        ssize_t taken;
        do {
            taken = ::recv(descriptor, buffer, take, MSG_DONTWAIT);
        } while (taken < 0 && errno == EINTR);
        if (taken != static_cast<ssize_t>(take)) return Intake::PeerGone;
        line.append(buffer, take);
        intake = Intake::Some;
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return intake;
    }
    return intake;
}

void Pop3ConnectionThread::RequestStop() {
    {
        std::lock_guard guard(socketLock_);
        if (!closed_) {
            closed_ = true;
            // Wakes a ReadLine that waits, and a send in progress.
            if (notifier_) notifier_->SignalEvents(FD_CLOSE);
            socket_.Wake();
        }
    }
    {
        std::lock_guard guard(agentLock_);
        if (agent_) agent_->Abort();
    }
    ZThinThread::RequestStop();
}

void Pop3ConnectionThread::OnEnd() {
    AsyncSocketNotifier* notifier;
    {
        std::lock_guard guard(socketLock_);
        notifier = notifier_;
        notifier_ = nullptr;
    }
    // Out of the poll set before the descriptor is closed, so that its
    // number, reused by the next accept, gets no event meant for this one.
    if (notifier) DestroySocketNotifier(notifier);
    {
        std::lock_guard sending(sendLock_);
        std::lock_guard guard(socketLock_);
        closed_ = true;
        socket_.Close();
    }
    owner_.ConnectionFinished(this);
}

}  // namespace pennaro
