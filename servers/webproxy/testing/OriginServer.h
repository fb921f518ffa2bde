#pragma once
// A real HTTP server on 127.0.0.1 (an ephemeral port) for tests of the web
// servers' fetching. It serves a table of fixture responses by path, plays
// each the way the fixture says (framing, compression, pieces with delays,
// an early close or a stall), and records every request byte for byte.
//
// As an origin it takes origin-form targets ("/path"); in outer-proxy mode
// it takes only absolute ones ("http://host[:port]/path") and serves the
// fixture of their path. A target of the wrong form is answered "400 Bad
// Request", an unknown path "404 Not Found"; both are recorded too.
//
// It stops by itself at its lifetime's end and at destruction, ending every
// delay and stall at once, so that no test can hang on it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/ConnectionThreads.h"
#include "platform/net/Listener.h"

namespace pennaro::testing {

struct OriginResponse {
    enum class Framing { ContentLength, CloseDelimited, Chunked };
    enum class Cut { Close, Stall };

    std::string status = "200 OK";
    // Sent as given, after the status line and before the framing lines.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // When not 0, the body is this many bytes of the stream pattern
    // (StreamPatternByte), made as they are sent; body and gzip are unused.
    std::uint64_t patternBytes = 0;
    Framing framing = Framing::ContentLength;
    std::size_t chunkSize = 4096;  // of Chunked framing
    // The body goes out as a gzip member with "Content-Encoding: gzip".
    bool gzip = false;
    // The response's bytes in this many pieces, delay before each but the first.
    std::size_t pieces = 1;
    Milliseconds pieceDelay{0};
    // After the first piece the server waits for the test's ReleaseHeld.
    bool holdAfterFirstPiece = false;
    // After this many bytes of the response the server closes (Cut::Close)
    // or keeps the connection open without sending more (Cut::Stall) until
    // it stops.
    std::size_t cutAfter = std::numeric_limits<std::size_t>::max();
    Cut cut = Cut::Close;
};

// The exact bytes a fixture without patternBytes sends when not cut.
std::string OriginResponseBytes(const OriginResponse& response);

struct RecordedRequest {
    std::size_t connection = 0;
    std::string bytes;   // head and body as received
    std::string target;  // the second word of the request line
    std::string body;    // the bytes after the head (by Content-Length)
};

class OriginServer {
public:
    enum class Mode { Origin, OuterProxy };

    explicit OriginServer(std::map<std::string, OriginResponse> fixtures, Mode mode = Mode::Origin,
                          Milliseconds lifetime = Milliseconds(30'000));
    ~OriginServer();
    OriginServer(const OriginServer&) = delete;
    OriginServer& operator=(const OriginServer&) = delete;

    std::uint16_t Port() const { return listener_.Port(); }

    std::size_t ConnectionCount() const;
    // Every request in the order they were read, also one cut short by its
    // client (a connection that sent nothing records none).
    std::vector<RecordedRequest> Requests() const;
    // Waits until count requests have been recorded; false at the time-out.
    bool WaitForRequests(std::size_t count, Milliseconds timeout);
    // Waits until count responses have been played to their end (or cut);
    // false at the time-out.
    bool WaitForResponsesDone(std::size_t count, Milliseconds timeout);
    // The pattern bytes the server sent so far over every connection.
    std::uint64_t PatternBytesSent() const;

    // Lets every response held after its first piece go on, now and later.
    void ReleaseHeld();

    // Ends every connection, delay and stall at once.
    void Stop();

private:
    void AcceptLoop();
    void Serve(Socket& socket, std::size_t connection);
    bool ReadRequest(Socket& socket, RecordedRequest& request);
    void Play(Socket& socket, const OriginResponse& response);
    void SendPattern(Socket& socket, const OriginResponse& response);
    // Waits the duration or until Stop; true when stopped.
    bool WaitOrStop(Milliseconds duration);

    std::map<std::string, OriginResponse> fixtures_;
    Mode mode_;
    std::chrono::steady_clock::time_point deadline_;
    Listener listener_;
    ConnectionThreads threads_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool released_ = false;
    std::size_t connections_ = 0;
    std::size_t responsesDone_ = 0;
    std::uint64_t patternSent_ = 0;
    std::vector<RecordedRequest> requests_;
    std::thread acceptor_;
};

}  // namespace pennaro::testing
