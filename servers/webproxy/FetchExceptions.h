#pragma once
// What a fetch of a page can end in besides a response.
#include <stdexcept>
#include <string>

namespace pennaro {

// A host (the page's, or the outer proxy's) that could not be reached.
class ConnectException : public std::runtime_error {
public:
    explicit ConnectException(std::string host)
        : std::runtime_error("cannot connect to " + host), host_(std::move(host)) {}
    const std::string& Host() const { return host_; }

private:
    std::string host_;
};

// The name was not found, the address is this proxy itself, or the
// connection was refused, unreachable or timed out. A fetch keeps it and
// every later read of that fetch throws it again.
class FailedToConnectException : public ConnectException {
public:
    using ConnectException::ConnectException;
};

// A stored page was asked for that the page cache no longer holds.
class CLSIDNoLongerInCache : public std::runtime_error {
public:
    CLSIDNoLongerInCache() : std::runtime_error("the stored page is no longer in the cache") {}
};

}  // namespace pennaro
