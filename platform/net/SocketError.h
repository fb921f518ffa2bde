#pragma once
// The one error of the socket layer: what went wrong with a peer, by kind,
// with the system's error number where there was one.
#include <stdexcept>
#include <string>

namespace pennaro {

enum class SocketErrorKind {
    Refused,       // nothing listens at the address
    Unreachable,   // no route to the address
    NameNotFound,  // the name resolves to no address
    TimedOut,      // the peer did not answer (or take data) in time
    ClosedByPeer,  // the peer closed the connection (a send to it failed)
    Reset,         // the peer reset the connection
    Woken,         // another thread woke the call (Wake, Stop)
    Failed,        // any other system failure
};

const char* SocketErrorKindName(SocketErrorKind kind);

class SocketError : public std::runtime_error {
public:
    SocketError(SocketErrorKind kind, const std::string& what, int systemError = 0);

    SocketErrorKind Kind() const { return kind_; }
    // errno of the failing call; 0 when the error has no system cause.
    int SystemError() const { return systemError_; }

private:
    SocketErrorKind kind_;
    int systemError_;
};

}  // namespace pennaro
