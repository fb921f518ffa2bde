#pragma once
// Reads lines from a socket: a line ends at LF, a CR before it goes with it.
// A line longer than the cap, or more bytes in all than the total cap, is an
// error and nothing more is read, so a peer cannot make the reader's memory
// grow. What was read past the last line (the start of a body) is handed
// back on request.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/net/Socket.h"

namespace pennaro {

// A line or the whole input over its cap.
class LineLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LineLimits {
    std::size_t maxLineLength = 8 * 1024;          // without the line end
    std::size_t maxTotalBytes = 64 * 1024 * 1024;  // everything read
    Milliseconds idleTimeout{60'000};              // for each read
};

class LineReader {
public:
    LineReader(Socket& socket, LineLimits limits) : socket_(socket), limits_(limits) {}

    // The next line without its line end; nullopt when the peer closed
    // before another line began. Fails with LineLimitError, with SocketError
    // from the socket, or with ClosedByPeer when the peer closed in the
    // middle of a line.
    std::optional<std::string> ReadLine();

    // The bytes read past the last line returned; they are no longer held.
    std::string TakeLeftover();

    std::size_t TotalBytes() const { return total_; }

private:
    Socket& socket_;
    LineLimits limits_;
    std::string buffer_;
    std::size_t scanned_ = 0;  // bytes of buffer_ known to hold no LF
    std::size_t total_ = 0;
};

}  // namespace pennaro
