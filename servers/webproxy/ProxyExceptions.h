#pragma once
// What a request can end in besides a reply, and the status each gets
// (the connection turns them into error pages).
#include <stdexcept>
#include <string>

namespace pennaro {

// No engine could be started for a page.
class CannotStartEngineException : public std::runtime_error {
public:
    CannotStartEngineException() : std::runtime_error("the translation engine could not be started") {}
};

// The engine's run failed; the text holds the errors it reported (UTF-8).
class ExceptionFromEngine : public std::runtime_error {
public:
    explicit ExceptionFromEngine(std::string text)
        : std::runtime_error("the translation engine failed"), text_(std::move(text)) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// A request the proxy will not serve: malformed, too large, a method it has
// no use for, or one that did not come from where it claims. Status is the
// answer's status.
class RequestRefused : public std::runtime_error {
public:
    RequestRefused(int status, const std::string& why) : std::runtime_error(why), status_(status) {}
    int Status() const { return status_; }

private:
    int status_;
};

// The origin answered with no usable response head.
class BadOriginResponse : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pennaro
