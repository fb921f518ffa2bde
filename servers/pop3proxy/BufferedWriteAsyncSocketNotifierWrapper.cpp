#include "servers/pop3proxy/BufferedWriteAsyncSocketNotifierWrapper.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "servers/pop3proxy/SecretWipe.h"

namespace pennaro {

BufferedWriteAsyncSocketNotifierWrapper::~BufferedWriteAsyncSocketNotifierWrapper() {
    try {
        Flush();
    } catch (const SocketWriteError&) {
        // Unreported by design: see the header.
    }
}

void BufferedWriteAsyncSocketNotifierWrapper::Flush() {
    std::string pending;
    pending.swap(buffer_);
    try {
        WriteRaw(pending);
    } catch (...) {
        WipeSecret(pending);
        throw;
    }
    // The buffer may have carried a password.
    WipeSecret(pending);
}

void BufferedWriteAsyncSocketNotifierWrapper::WriteRaw(std::string_view bytes) {
    while (!bytes.empty()) {
        const int descriptor = notifier_.BoundDescriptor();
        if (descriptor < 0) throw SocketWriteError("send: the socket is gone");
        const ssize_t sent = ::send(descriptor, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        const int error = sent < 0 ? errno : EAGAIN;
        if (error == EINTR) continue;
        if (error != EAGAIN && error != EWOULDBLOCK) throw SocketWriteError(std::string("send: ") + std::strerror(error));
        if (notifier_.WaitForEvents(kWriteOrCloseEvents, stallMilliseconds_) == WAIT_TIMEOUT) {
            throw SocketWriteError("send: the peer takes no data");
        }
    }
}

}  // namespace pennaro
