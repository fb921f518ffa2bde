/*
 * Runs a scripted TCP server for tests on threads of its own. The accept thread adds a record for
 * each connection and starts a worker, which plays the shared steps in order through Play and
 * writes what happened into that record. lock_ guards the records, the failures and stopping_,
 * while changed_ signals both a finished connection and a stop. One deadline, fixed at
 * construction, bounds accepting and the socket calls of the steps. Expectations that do not hold
 * are collected as text for the test to read, not thrown.
 */
#include "platform/net/testing/ScriptedPeer.h"

#include <sys/socket.h>

#include <algorithm>

namespace pennaro::testing {

namespace {

using Clock = std::chrono::steady_clock;

Milliseconds Left(Clock::time_point deadline) {
    return std::max(Milliseconds(0), std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()));
}

}  // namespace

namespace {

// Fields the kind does not use keep their defaults.
PeerStep MakeStep(PeerStep::Kind kind, std::string bytes = {}) {
    PeerStep step;
    step.kind = kind;
    step.bytes = std::move(bytes);
    return step;
}

}  // namespace

PeerStep PeerStep::ExpectBytes(std::string bytes) { return MakeStep(Kind::ExpectBytes, std::move(bytes)); }
PeerStep PeerStep::ExpectLine(std::string line) { return MakeStep(Kind::ExpectLine, std::move(line)); }
PeerStep PeerStep::Send(std::string bytes) { return MakeStep(Kind::Send, std::move(bytes)); }
PeerStep PeerStep::SendPieces(std::vector<std::string> pieces, Milliseconds delay) {
    PeerStep step = MakeStep(Kind::SendPieces);
    step.pieces = std::move(pieces);
    // The pause between pieces uses the same field as the length of a Stall.
    step.duration = delay;
    return step;
}
PeerStep PeerStep::Stream(std::uint64_t count) {
    PeerStep step = MakeStep(Kind::Stream);
    step.count = count;
    return step;
}
PeerStep PeerStep::Stall(Milliseconds duration) {
    PeerStep step = MakeStep(Kind::Stall);
    step.duration = duration;
    return step;
}
PeerStep PeerStep::Close() { return MakeStep(Kind::Close); }
PeerStep PeerStep::Reset() { return MakeStep(Kind::Reset); }

// Depends on the position alone, so both ends can work out any byte without keeping the stream:
// index 0 is 'a', 25 is 'z' and 26 is 'a' again.
char StreamPatternByte(std::uint64_t index) { return static_cast<char>('a' + index % 26); }

ScriptedPeer::ScriptedPeer(std::vector<PeerStep> steps, Milliseconds lifetime)
    : steps_(std::move(steps)), deadline_(Clock::now() + lifetime), listener_(0) {
    // Started in the body, when all the members that AcceptLoop uses have been constructed.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

ScriptedPeer::~ScriptedPeer() { Stop(); }

void ScriptedPeer::Stop() {
    {
        std::lock_guard guard(lock_);
        // Changed under the lock, so that a step about to wait on changed_ cannot miss the
        // notification.
        stopping_ = true;
        changed_.notify_all();
    }
    listener_.Stop();
    // Joined before the last StopAll, so that no connection can be added behind it. The joinable
    // test lets the destructor run after an explicit Stop.
    if (acceptor_.joinable()) acceptor_.join();
    threads_.StopAll(Clock::now() + Milliseconds(30'000));
}

void ScriptedPeer::AcceptLoop() {
    try {
        for (;;) {
            auto accepted = listener_.Accept(Left(deadline_));
            if (!accepted) break;  // the deadline
            std::size_t index;
            {
                std::lock_guard guard(lock_);
                index = connections_.size();
                // The record exists before its worker starts. Later additions may move the
                // vector's elements, so workers go through the index under lock_ and keep no
                // reference.
                connections_.emplace_back();
            }
            threads_.Start(std::move(accepted->socket), [this, index](Socket& socket) { Play(socket, index); });
        }
    } catch (const SocketError&) {
        // Stopped.
    }
    // At the deadline every connection still playing is ended too.
    threads_.StopAll(Clock::now() + Milliseconds(30'000));
}

// Takes lock_ itself, so the caller must not hold it: std::mutex is not recursive.
void ScriptedPeer::Fail(std::size_t index, const std::string& what) {
    std::lock_guard guard(lock_);
    failures_.push_back("connection " + std::to_string(index) + ": " + what);
}

// Plays the whole script on one connection. A failed expectation is noted and the next step still
// runs, whereas a socket error ends the script.
void ScriptedPeer::Play(Socket& socket, std::size_t index) {
    auto record = [&](const char* data, std::size_t size) {
        std::lock_guard guard(lock_);
        connections_[index].received.append(data, size);
    };
    auto finish = [&] {
        std::lock_guard guard(lock_);
        connections_[index].done = true;
        changed_.notify_all();
    };
    try {
        for (const PeerStep& step : steps_) {
            switch (step.kind) {
                case PeerStep::Kind::ExpectBytes: {
                    std::string got;
                    char buffer[65536];
                    // Never asks for more than the step still lacks, so that bytes meant for the
                    // next step stay in the socket.
                    while (got.size() < step.bytes.size()) {
                        const std::size_t n = socket.Recv(
                            buffer, std::min(sizeof buffer, step.bytes.size() - got.size()), Left(deadline_));
                        if (n == 0) break;
                        record(buffer, n);
                        got.append(buffer, n);
                    }
                    if (got != step.bytes) Fail(index, "expected " + std::to_string(step.bytes.size()) +
                                                           " bytes, got others or fewer");
                    break;
                }
                case PeerStep::Kind::ExpectLine: {
                    std::string got;
                    while (got.empty() || got.back() != '\n') {
                        char byte;
                        // One byte at a time, because a larger read could swallow the start of
                        // what the next step expects.
                        if (socket.Recv(&byte, 1, Left(deadline_)) == 0) break;
                        record(&byte, 1);
                        got += byte;
                    }
                    while (!got.empty() && (got.back() == '\n' || got.back() == '\r')) got.pop_back();
                    // All trailing CR and LF are gone by now, so "GET\r\n" matches an expected
                    // "GET".
                    if (got != step.bytes) Fail(index, "expected \"" + step.bytes + "\", got \"" + got + "\"");
                    break;
                }
                case PeerStep::Kind::Send: socket.Send(step.bytes, Left(deadline_)); break;
                case PeerStep::Kind::SendPieces:
                    for (std::size_t i = 0; i < step.pieces.size(); ++i) {
                        if (i > 0) {
                            std::unique_lock guard(lock_);
                            // The predicate is needed because changed_ is also notified when
                            // another connection finishes. The lock ends with this block, so the
                            // send below does not hold it.
                            if (changed_.wait_for(guard, step.duration, [this] { return stopping_; })) break;
                        }
                        socket.Send(step.pieces[i], Left(deadline_));
                    }
                    break;
                case PeerStep::Kind::Stream: {
                    std::string chunk(64 * 1024, '\0');
                    std::uint64_t sent = 0;
                    try {
                        while (sent < step.count) {
                            const std::size_t size =
                                static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), step.count - sent));
                            // The chunk is filled before the loop below advances sent. A count of
                            // 70000 makes chunks of 65536 and 4464, the second starting at 65536 %
                            // 26 = 16, a 'q', and going out as 4096 and 368 bytes.
                            for (std::size_t i = 0; i < size; ++i) chunk[i] = StreamPatternByte(sent + i);
                            // Counted a piece at a time, so that what the
                            // kernel took before a close is known.
                            std::size_t offset = 0;
                            while (offset < size) {
                                const std::size_t piece = std::min<std::size_t>(4096, size - offset);
                                socket.Send(std::string_view(chunk).substr(offset, piece), Left(deadline_));
                                offset += piece;
                                sent += piece;
                                std::lock_guard guard(lock_);
                                connections_[index].streamed = sent;
                            }
                        }
                        // Must come while the socket is still open, as a later Close step gives up
                        // the descriptor.
                        RecordSendBuffer(socket, index);
                    } catch (const SocketError& error) {
                        if (error.Kind() != SocketErrorKind::ClosedByPeer && error.Kind() != SocketErrorKind::Reset) {
                            throw;
                        }
                        RecordSendBuffer(socket, index);
                        // The return skips the finish at the end of Play, so the connection is
                        // marked done here. The remaining steps are not played.
                        finish();
                        return;  // the reader went away: the stream ends quietly
                    }
                    break;
                }
                case PeerStep::Kind::Stall: {
                    std::unique_lock guard(lock_);
                    // Cut to the time left, so that a long stall cannot outlast the peer's
                    // deadline.
                    changed_.wait_for(guard, std::min(step.duration, Left(deadline_)), [this] { return stopping_; });
                    break;
                }
                case PeerStep::Kind::Close: socket.Close(); break;
                case PeerStep::Kind::Reset: {
                    // Lingering switched on with a time of 0 makes close drop unsent data and send
                    // a reset. It has to be set before Close, while there is still a descriptor.
                    const linger hard{1, 0};
                    setsockopt(socket.Descriptor(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                    socket.Close();
                    break;
                }
            }
            // Close and Reset end the script, so steps listed after them are not played.
            if (!socket.IsOpen()) break;
        }
    } catch (const SocketError& error) {
        // Woken means that the connection was stopped from outside, which is not a failure of the
        // script.
        if (error.Kind() != SocketErrorKind::Woken) Fail(index, error.what());
    }
    // Also reached after a socket error, so WaitForConnectionsDone counts connections that ended
    // early.
    finish();
}

void ScriptedPeer::RecordSendBuffer(Socket& socket, std::size_t index) {
    // Stays 0 if the query fails.
    int size = 0;
    socklen_t length = sizeof size;
    getsockopt(socket.Descriptor(), SOL_SOCKET, SO_SNDBUF, &size, &length);
    std::lock_guard guard(lock_);
    connections_[index].sendBuffer = static_cast<std::uint64_t>(size);
}

std::uint64_t ScriptedPeer::SendBufferSize(std::size_t connection) const {
    std::lock_guard guard(lock_);
    return connection < connections_.size() ? connections_[connection].sendBuffer : 0;
}

bool ScriptedPeer::WaitForConnectionsDone(std::size_t count, Milliseconds timeout) {
    std::unique_lock guard(lock_);
    // The condition is tested before waiting, so connections that are already done count, and a
    // count of 0 returns true at once.
    return changed_.wait_for(guard, timeout, [&] {
        return std::count_if(connections_.begin(), connections_.end(), [](const Connection& c) { return c.done; }) >=
               static_cast<std::ptrdiff_t>(count);
    });
}

std::size_t ScriptedPeer::ConnectionCount() const {
    std::lock_guard guard(lock_);
    return connections_.size();
}

std::string ScriptedPeer::Received(std::size_t connection) const {
    std::lock_guard guard(lock_);
    // Returns a copy, which may be partial while the connection still plays. An index not yet
    // accepted gives an empty string.
    return connection < connections_.size() ? connections_[connection].received : std::string();
}

std::uint64_t ScriptedPeer::Streamed(std::size_t connection) const {
    std::lock_guard guard(lock_);
    return connection < connections_.size() ? connections_[connection].streamed : 0;
}

std::vector<std::string> ScriptedPeer::Failures() const {
    std::lock_guard guard(lock_);
    return failures_;
}

}  // namespace pennaro::testing
