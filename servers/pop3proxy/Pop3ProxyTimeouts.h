#pragma once
// How long the proxy waits for its peers. Every wait for a peer is bounded.
#include "platform/sync/WinTypes.h"

namespace pennaro {

struct Pop3ProxyTimeouts {
    // A mail client that sends nothing for this long is logged out (the
    // least auto-logout time POP3 allows).
    DWORD clientIdle = 10 * 60 * 1000;
    // The real server must answer a command within this time.
    DWORD serverReply = 10 * 60 * 1000;
    // Connecting to the real server.
    DWORD serverConnect = 30 * 1000;
    // A peer that takes no bytes for this long while we send has failed.
    DWORD sendStall = 60 * 1000;
};

}  // namespace pennaro
