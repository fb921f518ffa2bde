/*
 * Cuts a byte stream into lines under two caps. ReadLine first looks for an LF in the buffered
 * bytes and reads from the source only when there is none, so one read can serve several calls.
 * Bytes past a returned line stay buffered for the next call or for TakeLeftover.
 */
#include "platform/net/LineReader.h"

#include <algorithm>

namespace pennaro {

LineReader::LineReader(Socket& socket, LineLimits limits)
    : LineReader([&socket](char* buffer, std::size_t size,
                           Milliseconds idleTimeout) { return socket.Recv(buffer, size, idleTimeout); },
                 limits) {}

std::optional<std::string> LineReader::ReadLine() {
    for (;;) {
        const std::size_t lf = buffer_.find('\n', scanned_);
        if (lf != std::string::npos) {
            std::size_t end = lf;
            if (end > 0 && buffer_[end - 1] == '\r') --end;
            if (end > limits_.maxLineLength)
                throw LineLimitError(LineLimitError::Kind::LineLength, "line longer than the limit");
            std::string line = buffer_.substr(0, end);
            buffer_.erase(0, lf + 1);
            scanned_ = 0;
            return line;
        }
        scanned_ = buffer_.size();
        // A CR that may still be followed by its LF does not count.
        const std::size_t pending = buffer_.size() - (!buffer_.empty() && buffer_.back() == '\r' ? 1 : 0);
        if (pending > limits_.maxLineLength)
            throw LineLimitError(LineLimitError::Kind::LineLength, "line longer than the limit");
        if (total_ >= limits_.maxTotalBytes)
            throw LineLimitError(LineLimitError::Kind::TotalBytes, "more input than the limit");
        char chunk[4096];
        // The room is at least 1, since a read of 0 bytes would look like the end of the input:
        // the checks above leave total_ below its cap and the buffer at no more than maxLineLength
        // + 1. With a cap of 10, ten characters and a CR leave 10 + 2 - 11 = 1 byte, enough for
        // the LF.
        const std::size_t room = std::min<std::size_t>(
            {sizeof chunk, limits_.maxTotalBytes - total_, limits_.maxLineLength + 2 - buffer_.size()});
        const std::size_t received = source_(chunk, room, limits_.idleTimeout);
        if (received == 0) {
            if (buffer_.empty()) return std::nullopt;
            endedInLine_ = true;
            throw SocketError(SocketErrorKind::ClosedByPeer, "closed in the middle of a line");
        }
        total_ += received;
        buffer_.append(chunk, received);
    }
}

std::string LineReader::TakeLeftover() {
    std::string leftover;
    leftover.swap(buffer_);
    // This must go back to 0 with the buffer, or the next search would skip new bytes.
    scanned_ = 0;
    return leftover;
}

}  // namespace pennaro
