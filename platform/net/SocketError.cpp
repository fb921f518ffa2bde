/*
 * Builds the text of a socket error from the operation, the name of its kind and, where there is
 * an error number, the system's message.
 */
#include "platform/net/SocketError.h"

#include <cstring>

namespace pennaro {

const char* SocketErrorKindName(SocketErrorKind kind) {
    switch (kind) {
        case SocketErrorKind::Refused: return "refused";
        case SocketErrorKind::Unreachable: return "unreachable";
        case SocketErrorKind::NameNotFound: return "name not found";
        case SocketErrorKind::TimedOut: return "timed out";
        case SocketErrorKind::ClosedByPeer: return "closed by peer";
        case SocketErrorKind::Reset: return "reset";
        case SocketErrorKind::Woken: return "woken";
        // Shares the return below with values outside the enum, so the function returns a text in
        // every case.
        case SocketErrorKind::Failed: break;
    }
    return "failed";
}

namespace {

std::string Describe(SocketErrorKind kind, const std::string& what, int systemError) {
    std::string text = what + ": " + SocketErrorKindName(kind);
    // With 0 the text stops at the kind, as in "send: timed out".
    if (systemError != 0) text += std::string(" (") + std::strerror(systemError) + ")";
    return text;
}

}  // namespace

SocketError::SocketError(SocketErrorKind kind, const std::string& what, int systemError)
    : std::runtime_error(Describe(kind, what, systemError)), kind_(kind), systemError_(systemError) {}

}  // namespace pennaro
