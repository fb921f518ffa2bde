#pragma once
// Reads lines from a socket: a line ends at LF, a CR before it goes with it.
// A line longer than the cap, or more bytes in all than the total cap, is an
// error and nothing more is read, so a peer cannot make the reader's memory
// grow. What was read past the last line (the start of a body) is handed
// back on request. The bytes come from a socket, or from any other source
// that reads like one (a fetcher's buffered body, bytes in memory).
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/net/Socket.h"

namespace pennaro {

// A line or the whole input over its cap; which of the two, by kind.
class LineLimitError : public std::runtime_error {
public:
    enum class Kind { LineLength, TotalBytes };
    LineLimitError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
    Kind WhichLimit() const { return kind_; }

private:
    Kind kind_;
};

struct LineLimits {
    std::size_t maxLineLength = 8 * 1024;          // without the line end
    std::size_t maxTotalBytes = 64 * 1024 * 1024;  // everything read
    Milliseconds idleTimeout{60'000};              // for each read
};

class LineReader {
public:
    // One read of at most size bytes into buffer, waiting at most idleTimeout;
    // 0 at the end of the input. Reads as Socket::Recv does.
    using ByteSource = std::function<std::size_t(char* buffer, std::size_t size, Milliseconds idleTimeout)>;

    LineReader(Socket& socket, LineLimits limits);
    LineReader(ByteSource source, LineLimits limits) : source_(std::move(source)), limits_(limits) {}

    // The next line without its line end; nullopt when the peer closed
    // before another line began. Fails with LineLimitError, with SocketError
    // from the socket, or with ClosedByPeer when the peer closed in the
    // middle of a line.
    std::optional<std::string> ReadLine();

    // The bytes read past the last line returned; they are no longer held.
    std::string TakeLeftover();

    // Every byte taken from the source so far.
    std::size_t TotalBytes() const { return total_; }
    // The input ended in the middle of a line (ReadLine failed with
    // ClosedByPeer); that line's bytes are still there for TakeLeftover.
    bool EndedInLine() const { return endedInLine_; }

private:
    ByteSource source_;
    LineLimits limits_;
    std::string buffer_;
    std::size_t scanned_ = 0;  // bytes of buffer_ known to hold no LF
    std::size_t total_ = 0;
    bool endedInLine_ = false;
};

}  // namespace pennaro
