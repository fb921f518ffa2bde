#pragma once
// Everything the web servers send goes through a byte buffer that leaves in
// one piece when its owner flushes it, or by itself once it holds the flush
// threshold (0: never by itself). The same writer formats HTTP header lines.
//
// A failed send leaves the bytes in the buffer and the error goes to the
// owner; the socket writer's destructor sends what is left and swallows its
// own failure (an owner that must know flushes first).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/Socket.h"

namespace pennaro {

class AbstractBufferedWriteSocketWrapper {
public:
    AbstractBufferedWriteSocketWrapper(const AbstractBufferedWriteSocketWrapper&) = delete;
    AbstractBufferedWriteSocketWrapper& operator=(const AbstractBufferedWriteSocketWrapper&) = delete;

    // Streaming owners use 128 bytes; the room is reserved at once.
    void SetFlushThreshold(std::uint32_t bytes);
    std::uint32_t FlushThreshold() const { return threshold_; }

    // Appends; flushes when a threshold is set and the buffer holds at least
    // that many bytes.
    void Write(std::string_view bytes);
    void Write(const char* bytes, std::size_t count) { Write(std::string_view(bytes, count)); }
    // Hands the whole buffer (also an empty one) to WriteRaw and empties it
    // once WriteRaw has returned.
    void Flush();

    // "Name: value" CR LF, the name capitalised: its first character and each
    // one after a "-" upper-cased, every other character as given. A line is
    // at most kMaxHeaderLine bytes with its CR LF: a longer value is cut, the
    // line end is always written.
    void WriteHeaderLine(std::string_view name, std::string_view value);
    static constexpr std::size_t kMaxHeaderLine = 8191;

    std::string_view Buffered() const { return buffer_; }

protected:
    AbstractBufferedWriteSocketWrapper() = default;
    ~AbstractBufferedWriteSocketWrapper() = default;

    // Sends every byte or throws.
    virtual void WriteRaw(std::string_view bytes) = 0;

private:
    std::string buffer_;
    std::uint32_t threshold_ = 0;
};

// The header line WriteHeaderLine writes.
std::string FormatHeaderLine(std::string_view name, std::string_view value);

class BufferedWriteSocketWrapper final : public AbstractBufferedWriteSocketWrapper {
public:
    // The socket is not owned and never closed here. A send that makes no
    // progress for stallTimeout fails.
    explicit BufferedWriteSocketWrapper(Socket& socket, Milliseconds stallTimeout = Milliseconds(60'000))
        : socket_(socket), stallTimeout_(stallTimeout) {}
    ~BufferedWriteSocketWrapper();

protected:
    // SocketError when the peer has gone, the socket was woken or the send stalled.
    void WriteRaw(std::string_view bytes) override;

private:
    Socket& socket_;
    Milliseconds stallTimeout_;
};

}  // namespace pennaro
