#pragma once
// A plain TCP client for tests: connects to 127.0.0.1, sends raw bytes or a
// pattern stream, and reads with bounded waits.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/Socket.h"

namespace pennaro::testing {

class RawClient {
public:
    explicit RawClient(std::uint16_t port, Milliseconds timeout = Milliseconds(5'000));

    void Send(std::string_view bytes, Milliseconds stallTimeout = Milliseconds(5'000));
    // Sends count bytes of the stream pattern; the bytes sent before the
    // peer closed or reset.
    std::uint64_t StreamPattern(std::uint64_t count, Milliseconds stallTimeout = Milliseconds(5'000));

    // Everything until the peer closes, or until the time-out (what came so
    // far). closed tells which.
    std::string ReadUntilClose(Milliseconds timeout, bool* closed = nullptr);
    // At least count bytes, or what came before the time-out or a close.
    std::string ReadAtLeast(std::size_t count, Milliseconds timeout);
    // One line with its line end, or what came before the time-out or a close.
    std::string ReadLine(Milliseconds timeout);

    Socket& Connection() { return socket_; }
    void Close() { socket_.Close(); }

private:
    Socket socket_;
    std::string pending_;  // read past the last line
};

}  // namespace pennaro::testing
