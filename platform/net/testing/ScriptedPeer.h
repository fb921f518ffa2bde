#pragma once
// A real TCP server on 127.0.0.1 (an ephemeral port) for tests of clients
// and proxies. It plays the same table of steps for every connection it
// accepts, records what it received, and stops by itself at its deadline,
// so that no test can hang on it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/ConnectionThreads.h"
#include "platform/net/Listener.h"

namespace pennaro::testing {

struct PeerStep {
    enum class Kind { ExpectBytes, ExpectLine, Send, SendPieces, Stream, Stall, Close, Reset };

    // Reads exactly these bytes; a difference (or a close) fails the step.
    static PeerStep ExpectBytes(std::string bytes);
    // Reads one line (up to and with its LF) and compares it without the
    // line end.
    static PeerStep ExpectLine(std::string line);
    static PeerStep Send(std::string bytes);
    // Sends each piece on its own, waiting delay before each after the first.
    static PeerStep SendPieces(std::vector<std::string> pieces, Milliseconds delay);
    // Sends count bytes of a repeated pattern, made as they are sent. A peer
    // that closes or resets ends the step quietly; the bytes that went out
    // are recorded.
    static PeerStep Stream(std::uint64_t count);
    // Neither reads nor writes for the duration (or until the peer stops).
    static PeerStep Stall(Milliseconds duration);
    static PeerStep Close();
    // Closes with SO_LINGER 0: the client sees a reset.
    static PeerStep Reset();

    Kind kind = Kind::Close;
    std::string bytes;
    std::vector<std::string> pieces;
    std::uint64_t count = 0;
    Milliseconds duration{0};
};

// The pattern a Stream step sends: byte i of the stream.
char StreamPatternByte(std::uint64_t index);

class ScriptedPeer {
public:
    explicit ScriptedPeer(std::vector<PeerStep> steps, Milliseconds lifetime = Milliseconds(20'000));
    // Stops at once: the accept thread and every connection end.
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    std::uint16_t Port() const { return listener_.Port(); }

    // Waits until count connections have played all their steps (or ended
    // early); false at the time-out.
    bool WaitForConnectionsDone(std::size_t count, Milliseconds timeout);

    std::size_t ConnectionCount() const;
    // What connection i received, in order.
    std::string Received(std::size_t connection) const;
    // The bytes connection i's Stream steps sent.
    std::uint64_t Streamed(std::size_t connection) const;
    // SO_SNDBUF of connection i as read back when its stream ended.
    std::uint64_t SendBufferSize(std::size_t connection) const;
    // Every expectation that was not met, as text; empty when all held.
    std::vector<std::string> Failures() const;

    void Stop();

private:
    struct Connection {
        std::string received;
        std::uint64_t streamed = 0;
        std::uint64_t sendBuffer = 0;
        bool done = false;
    };
    void AcceptLoop();
    void Play(Socket& socket, std::size_t index);
    void Fail(std::size_t index, const std::string& what);
    void RecordSendBuffer(Socket& socket, std::size_t index);

    std::vector<PeerStep> steps_;
    std::chrono::steady_clock::time_point deadline_;
    Listener listener_;
    ConnectionThreads threads_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<Connection> connections_;
    std::vector<std::string> failures_;
    std::thread acceptor_;
};

}  // namespace pennaro::testing
