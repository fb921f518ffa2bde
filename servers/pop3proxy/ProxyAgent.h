#pragma once
// The relay to the real POP3 server. It connects to the server on its own
// thread, receives from it there into a queue of bytes, and relays the
// session for the connection thread: command lines go to the server as
// they are, reply lines come back to the client exactly as the server sent
// them. The copy of every retrieved mail (un-stuffed, while it stays within
// `Mail Limit Size`) goes to the sink.
//
// The queue holds at most kMaxQueuedBytes: while it is full the receiver
// stops reading, and the server is held back by TCP itself. A server that
// is this proxy (any address of this machine at the listening port) is
// refused with warning 107 before any connection is made.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/net/Connect.h"
#include "platform/net/Socket.h"
#include "servers/pop3proxy/AsyncSocketNotifier.h"
#include "servers/pop3proxy/Pop3Agent.h"
#include "servers/pop3proxy/Pop3ProxyTimeouts.h"
#include "servers/pop3proxy/Pop3Reply.h"
#include "servers/pop3proxy/ProxyNotices.h"
#include "servers/pop3proxy/RetrievedMailSink.h"

namespace pennaro {

struct ProxyAgentSettings {
    std::string serverAddress;
    std::uint16_t serverPort = 110;
    // The port the proxy listens on, for the refusal of itself.
    std::uint16_t listenPort = 0;
    const NameResolver* resolver = &SystemResolver();
    ProxyNotices* notices = &StandardErrorNotices();
    RetrievedMailSink* sink = nullptr;
    Pop3ProxyTimeouts timeouts;
};

class ProxyAgent : public Pop3Agent {
public:
    static constexpr std::size_t kMaxQueuedBytes = 256 * 1024;

    // Starts the agent's thread, which connects at once.
    explicit ProxyAgent(ProxyAgentSettings settings);

    bool SendCommand(const std::string& line) override;
    bool ReceiveResponse(std::string& line) override;
    bool HandleCommand(const std::string& line) override;

    bool IsOpen() const;

protected:
    void OnStart() override;
    void DoWork() override;
    void RequestStop() override;
    void OnEnd() override;

private:
    void OpenProxySocket();
    void ReceiveLoop();
    void NoteAccount(const std::string& line);
    void EndReceiving();

    const ProxyAgentSettings settings_;

    // The socket and its notifier: set once connected, closed and destroyed
    // on the agent's thread at its end. handleLock_ is never held while
    // waiting; sendLock_ keeps the socket alive for a send.
    mutable std::mutex handleLock_;
    Socket socket_;
    AsyncSocketNotifier* notifier_ = nullptr;
    std::mutex sendLock_;

    std::mutex queueLock_;
    std::condition_variable dataChanged_;  // bytes came, or the end
    std::condition_variable roomMade_;     // the reader took lines
    Pop3LineSplitter queue_;
    std::atomic<bool> ended_{false};

    // The connection thread's: the account being logged in.
    std::string pendingUser_;
    std::string pendingPassword_;
    bool passSent_ = false;
    AccountKey sessionAccount_;  // set by the accepted login
};

}  // namespace pennaro
