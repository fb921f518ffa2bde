/*
 * Drives one loopback connection with blocking calls for tests. Each read method turns its
 * time-out into one deadline and gives every Recv only the time still left, so a slow trickle of
 * bytes cannot extend the call. ReadLine may take in more than its line and leaves the surplus in
 * pending_, which the other read methods hand out before they touch the socket.
 */
#include "platform/net/testing/RawClient.h"

#include "platform/net/Connect.h"
#include "platform/net/testing/ScriptedPeer.h"

namespace pennaro::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0, so that after the deadline Recv only picks up what is already there.
Milliseconds Left(Clock::time_point deadline) {
    return std::max(Milliseconds(0), std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()));
}

}  // namespace

RawClient::RawClient(std::uint16_t port, Milliseconds timeout)
    : socket_(Connect(*Endpoint::FromNumeric("127.0.0.1", port), timeout)) {}

void RawClient::Send(std::string_view bytes, Milliseconds stallTimeout) { socket_.Send(bytes, stallTimeout); }

std::uint64_t RawClient::StreamPattern(std::uint64_t count, Milliseconds stallTimeout) {
    std::string chunk;
    std::uint64_t sent = 0;
    try {
        while (sent < count) {
            const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(4096, count - sent));
            chunk.resize(size);
            for (std::size_t i = 0; i < size; ++i) chunk[i] = StreamPatternByte(sent + i);
            socket_.Send(chunk, stallTimeout);
            // Counts whole chunks, after Send has returned: a count of 10000 goes out as 4096,
            // 4096 and 1808, and a chunk that fails part way adds nothing.
            sent += size;
        }
    } catch (const SocketError& error) {
        if (error.Kind() != SocketErrorKind::ClosedByPeer && error.Kind() != SocketErrorKind::Reset) throw;
    }
    return sent;
}

std::string RawClient::ReadUntilClose(Milliseconds timeout, bool* closed) {
    const auto deadline = Clock::now() + timeout;
    std::string out = std::move(pending_);
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    pending_.clear();
    if (closed) *closed = false;
    char buffer[16384];
    try {
        for (;;) {
            const std::size_t received = socket_.Recv(buffer, sizeof buffer, Left(deadline));
            if (received == 0) {
                if (closed) *closed = true;
                break;
            }
            out.append(buffer, received);
        }
    } catch (const SocketError& error) {
        // A reset also counts as the peer's end. A time-out leaves closed false, and both return
        // the bytes read so far.
        if (error.Kind() == SocketErrorKind::Reset && closed) *closed = true;
        if (error.Kind() != SocketErrorKind::TimedOut && error.Kind() != SocketErrorKind::Reset) throw;
    }
    return out;
}

std::string RawClient::ReadAtLeast(std::size_t count, Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string out = std::move(pending_);
    pending_.clear();
    char buffer[16384];
    try {
        while (out.size() < count) {
            const std::size_t received =
                socket_.Recv(buffer, std::min(sizeof buffer, count - out.size()), Left(deadline));
            if (received == 0) break;
            out.append(buffer, received);
        }
    } catch (const SocketError& error) {
        if (error.Kind() != SocketErrorKind::TimedOut) throw;
    }
    return out;
}

std::string RawClient::ReadLine(Milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    char buffer[4096];
    try {
        for (;;) {
            // Searched before reading: if "a\nb\n" arrives at once, the first call returns "a\n"
            // and the next returns "b\n" without a Recv.
            const std::size_t lf = pending_.find('\n');
            if (lf != std::string::npos) {
                std::string line = pending_.substr(0, lf + 1);
                pending_.erase(0, lf + 1);
                return line;
            }
            const std::size_t received = socket_.Recv(buffer, sizeof buffer, Left(deadline));
            if (received == 0) break;
            pending_.append(buffer, received);
        }
    } catch (const SocketError& error) {
        if (error.Kind() != SocketErrorKind::TimedOut) throw;
    }
    std::string rest = std::move(pending_);
    pending_.clear();
    return rest;
}

}  // namespace pennaro::testing
