#include "servers/pop3proxy/ProxyAgent.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <stdexcept>

#include "platform/net/OwnEndpoint.h"
#include "servers/pop3proxy/BufferedWriteAsyncSocketNotifierWrapper.h"
#include "servers/pop3proxy/LastAcceptedAccount.h"
#include "servers/pop3proxy/NotifierMaker.h"
#include "servers/pop3proxy/Pop3Command.h"
#include "servers/pop3proxy/Pop3ConnectionThread.h"
#include "servers/pop3proxy/Pop3ProxySettings.h"
#include "servers/pop3proxy/SecretWipe.h"

namespace pennaro {

namespace {

class RelayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace

ProxyAgent::ProxyAgent(ProxyAgentSettings settings) : settings_(std::move(settings)) { Start(); }

bool ProxyAgent::IsOpen() const {
    std::lock_guard guard(handleLock_);
    return notifier_ != nullptr && !ended_;
}

void ProxyAgent::OnStart() {
    try {
        OpenProxySocket();
    } catch (const std::exception&) {
        RequestStop();
    }
    Wake();
}

void ProxyAgent::OpenProxySocket() {
    const auto endpoints = ResolveHost(settings_.serverAddress, settings_.serverPort, *settings_.resolver);
    for (const Endpoint& endpoint : endpoints) {
        if (IsOwnEndpoint(endpoint, settings_.listenPort)) {
            settings_.notices->Warn({ProxyWarning::ServerIsProxy, WarningText(ProxyWarning::ServerIsProxy),
                                     settings_.serverAddress + " -> " + endpoint.ToString()});
            throw RelayError("the mail server is this proxy");
        }
    }
    Socket socket;
    for (const Endpoint& endpoint : endpoints) {
        try {
            socket = Connect(endpoint, Milliseconds(settings_.timeouts.serverConnect));
            break;
        } catch (const SocketError&) {
            if (&endpoint == &endpoints.back()) throw;
        }
    }
    AsyncSocketNotifier* notifier = CreateSocketNotifier();
    if (!notifier) throw RelayError("no socket notifier");
    try {
        notifier->SelectEvents(socket.Descriptor(), kServerEvents);
    } catch (...) {
        DestroySocketNotifier(notifier);
        throw;
    }
    std::lock_guard guard(handleLock_);
    socket_ = std::move(socket);
    notifier_ = notifier;
    // A stop that came while connecting must still wake the receiver.
    if (ended_) {
        notifier_->SignalEvents(FD_CLOSE);
        socket_.Wake();
    }
}

void ProxyAgent::DoWork() {
    try {
        ReceiveLoop();
    } catch (const std::exception&) {
    }
    RequestStop();
}

void ProxyAgent::EndReceiving() {
    {
        std::lock_guard guard(queueLock_);
        ended_ = true;
    }
    dataChanged_.notify_all();
    roomMade_.notify_all();
}

void ProxyAgent::ReceiveLoop() {
    AsyncSocketNotifier* notifier;
    int descriptor;
    {
        std::lock_guard guard(handleLock_);
        notifier = notifier_;
        descriptor = socket_.Descriptor();
    }
    if (!notifier) return;
    bool peerClosed = false;
    char buffer[1024];
    while (!ended_) {
        {
            // Back-pressure: nothing more is read while the queue is full.
            std::unique_lock guard(queueLock_);
            roomMade_.wait(guard, [&] { return ended_ || queue_.PendingBytes() < kMaxQueuedBytes; });
        }
        if (ended_) return;
        if (!peerClosed) {
            const DWORD waited = notifier->WaitForEvents(FD_READ | FD_CLOSE);
            if (AsyncSocketNotifier::EventOfWaitResult(FD_READ | FD_CLOSE, waited) == FD_CLOSE) peerClosed = true;
            if (ended_) return;
        }
        const ssize_t received = ::recv(descriptor, buffer, sizeof buffer, MSG_DONTWAIT);
        if (received > 0) {
            {
                std::lock_guard guard(queueLock_);
                queue_.Feed(std::string_view(buffer, static_cast<std::size_t>(received)));
            }
            dataChanged_.notify_all();
            continue;
        }
        if (received < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // The server closed, or the connection failed.
        EndReceiving();
        return;
    }
}

void ProxyAgent::RequestStop() {
    EndReceiving();
    {
        std::lock_guard guard(handleLock_);
        if (notifier_) notifier_->SignalEvents(FD_CLOSE);
        // Ends a blocked send and the server's side; the descriptor stays
        // open until the agent's thread closes it.
        socket_.Wake();
    }
    ZThinThread::RequestStop();
}

void ProxyAgent::OnEnd() {
    std::lock_guard sending(sendLock_);
    AsyncSocketNotifier* notifier;
    {
        std::lock_guard guard(handleLock_);
        notifier = notifier_;
        notifier_ = nullptr;
    }
    // Out of the poll set before the descriptor is closed.
    if (notifier) DestroySocketNotifier(notifier);
    std::lock_guard guard(handleLock_);
    socket_.Close();
}

bool ProxyAgent::SendCommand(const std::string& line) {
    NoteAccount(line);
    std::lock_guard sending(sendLock_);
    AsyncSocketNotifier* notifier;
    {
        std::lock_guard guard(handleLock_);
        notifier = notifier_;
    }
    if (!notifier || ended_) return false;
    BufferedWriteAsyncSocketNotifierWrapper writer(*notifier, settings_.timeouts.sendStall);
    writer.Write(line);
    writer.Write("\r\n");
    try {
        writer.Flush();
        return true;
    } catch (const SocketWriteError&) {
        return false;
    }
}

void ProxyAgent::NoteAccount(const std::string& line) {
    Pop3Command command = ParsePop3Command(line);
    passSent_ = false;
    if (command.Is("USER")) {
        pendingUser_ = command.argument;
    } else if (command.Is("PASS")) {
        WipeSecret(pendingPassword_);
        pendingPassword_ = command.argument;
        passSent_ = true;
    }
    WipeSecret(command.argument);
}

bool ProxyAgent::ReceiveResponse(std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings_.timeouts.serverReply);
    std::unique_lock guard(queueLock_);
    for (;;) {
        if (auto next = queue_.NextLine()) {
            const bool roomAgain = queue_.PendingBytes() < kMaxQueuedBytes;
            guard.unlock();
            if (roomAgain) roomMade_.notify_all();
            line = std::move(*next);
            if (passSent_) {
                passSent_ = false;
                if (line.rfind("+OK", 0) == 0) {
                    sessionAccount_ = MakeAccountKey(pendingUser_, pendingPassword_);
                    LastAcceptedAccount::Replace(sessionAccount_);
                }
                WipeSecret(pendingPassword_);
            }
            return true;
        }
        // Bytes of an unfinished last line are dropped at the end.
        if (ended_ || std::chrono::steady_clock::now() >= deadline) return false;
        dataChanged_.wait_until(guard, deadline);
    }
}

bool ProxyAgent::HandleCommand(const std::string& line) {
    const Pop3Command command = ParsePop3Command(line);
    const Pop3Relay relay = RelayOf(command);
    if (relay == Pop3Relay::NotRelayed) return false;
    if (!SendCommand(line)) throw RelayError("the command did not reach the server");
    const std::size_t copyLimit = relay == Pop3Relay::Retrieve ? std::size_t{ReadMailLimitSize()} * 1024 : 0;
    Pop3ReplyReader reader(relay, copyLimit);
    std::string reply;
    do {
        if (!ReceiveResponse(reply)) throw RelayError("the server ended before its reply");
        if (!connection_ || !connection_->SendLine(reply)) throw RelayError("the client is gone");
    } while (!reader.TakeLine(reply));
    if (relay == Pop3Relay::Retrieve && settings_.sink) {
        if (auto copy = reader.TakeMailCopy()) {
            auto mail = std::make_unique<EMail2>();
            if (mail->SetMail(*copy)) settings_.sink->QueueMail(std::move(mail), sessionAccount_);
        }
    }
    return true;
}

}  // namespace pennaro
