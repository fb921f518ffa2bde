#pragma once
// A byte buffer in front of a notifier's socket. Bytes leave on Flush or
// when the writer is destroyed (which swallows failures: a caller that must
// know whether its bytes left flushes first). A full send buffer makes the
// raw write wait for the notifier's write or close event, at most the stall
// time-out without progress.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/sync/WinTypes.h"
#include "servers/pop3proxy/AsyncSocketNotifier.h"

namespace pennaro {

class SocketWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BufferedWriteAsyncSocketNotifierWrapper {
public:
    explicit BufferedWriteAsyncSocketNotifierWrapper(AsyncSocketNotifier& notifier, DWORD stallMilliseconds = 60'000)
        : notifier_(notifier), stallMilliseconds_(stallMilliseconds) {}
    ~BufferedWriteAsyncSocketNotifierWrapper();
    BufferedWriteAsyncSocketNotifierWrapper(const BufferedWriteAsyncSocketNotifierWrapper&) = delete;
    BufferedWriteAsyncSocketNotifierWrapper& operator=(const BufferedWriteAsyncSocketNotifierWrapper&) = delete;

    void Write(std::string_view bytes) { buffer_.append(bytes); }
    // Sends the buffer; SocketWriteError when the socket fails, is gone or
    // stalls. The buffer is empty afterwards either way.
    void Flush();

private:
    void WriteRaw(std::string_view bytes);

    AsyncSocketNotifier& notifier_;
    DWORD stallMilliseconds_;
    std::string buffer_;
};

}  // namespace pennaro
