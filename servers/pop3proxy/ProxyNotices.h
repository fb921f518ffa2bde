#pragma once
// What the proxy tells its user and its log: warnings the tray shows later
// (here they are logged), and log lines. Notices are given without any lock
// of the proxy held, from whichever thread met the cause. Command lines, and
// so passwords, never reach a notice.
#include <cstdint>
#include <string>

namespace pennaro {

enum class ProxyWarning {
    ListenFailed = 0,      // the listening port cannot be bound
    ServerNotFound = 106,  // the mail server's address does not resolve
    ServerIsProxy = 107,   // the mail server's address and port are the proxy's own
};

struct ProxyNotice {
    ProxyWarning warning = ProxyWarning::ListenFailed;
    // The warning's text for the user.
    std::string text;
    // What it is about: the port, the address, the system error.
    std::string detail;
};

class ProxyNotices {
public:
    virtual ~ProxyNotices() = default;
    virtual void Warn(const ProxyNotice& notice) = 0;
    virtual void Log(const std::string& line) = 0;
};

// Writes warnings and log lines to standard error.
ProxyNotices& StandardErrorNotices();

// The user's texts of the warnings.
std::string WarningText(ProxyWarning warning);

}  // namespace pennaro
