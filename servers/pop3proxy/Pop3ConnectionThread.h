#pragma once
// One accepted mail client connection: reads the client's command lines,
// takes it through USER and PASS, hands every later command to its agent
// and relays QUIT. Responses are not interpreted.
//
// Session states: 0 before USER, 1 after USER was relayed (whatever the
// answer), 2 after PASS was relayed (whatever the answer). QUIT is relayed
// in any state and ends the session; a command out of its state is answered
// "-ERR Unknown command: <word>". A command line over 8 KiB is answered
// "-ERR" and the connection closed; a client that closes, or sends nothing
// for the idle time, ends the session.
#include <mutex>
#include <string>

#include "platform/net/Socket.h"
#include "servers/pop3proxy/AsyncSocketNotifier.h"
#include "servers/pop3proxy/Pop3Agent.h"
#include "servers/pop3proxy/Pop3ProxyTimeouts.h"
#include "servers/pop3proxy/ZThinThread.h"

namespace pennaro {

class Pop3ConnectionThread;

// The server that owns connections and their agents.
class Pop3ConnectionOwner {
public:
    virtual ~Pop3ConnectionOwner() = default;
    // The agent of a new connection; the owner keeps it.
    virtual Pop3Agent* CreateAgent() = 0;
    // A session handed its agent back (from the connection's thread).
    virtual void AgentFinished(Pop3Agent* agent) = 0;
    // A connection's thread is ending (its last call on the owner).
    virtual void ConnectionFinished(Pop3ConnectionThread* connection) = 0;
    virtual const Pop3ProxyTimeouts& Timeouts() const = 0;
};

class Pop3ConnectionThread : public ZThinThread {
public:
    // Gets its agent from the owner and starts the session's thread.
    Pop3ConnectionThread(Socket socket, Pop3ConnectionOwner& owner);

    // Sends text and CR LF to the client, whole; false when the connection
    // failed or is closed. Any thread; lines never mix.
    bool SendLine(const std::string& text);
    bool IsSocketOpen() const;

    enum class ReadResult { Line, Closed, TooLong, Idle };
    // The next command line without CR LF. Reads nothing past it, so the
    // next line stays in the socket.
    ReadResult ReadLine(std::string& line);

protected:
    void OnStart() override;
    void DoWork() override;
    void RequestStop() override;
    void OnEnd() override;

private:
    void Session();
    bool Relay(const std::string& line);
    void EndSession();
    void DrainBeforeClose();
    // Moves the bytes waiting in the socket, up to and with the first CR LF,
    // into line. False when the peer has gone.
    enum class Intake { Some, NothingYet, PeerGone };
    Intake TakeAvailable(std::string& line);

    Pop3ConnectionOwner& owner_;
    const Pop3ProxyTimeouts timeouts_;

    mutable std::mutex socketLock_;  // socket_, notifier_, closed_
    Socket socket_;
    AsyncSocketNotifier* notifier_ = nullptr;
    bool closed_ = false;
    bool peerClosed_ = false;  // the session's thread only

    std::mutex sendLock_;
    std::mutex agentLock_;
    Pop3Agent* agent_ = nullptr;
};

}  // namespace pennaro
