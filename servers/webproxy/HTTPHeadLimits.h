#pragma once
// The caps on an HTTP head read from a browser or a web server, and the error
// that passing one of them raises. Every cap has its own kind, so that the
// connection can answer each with its own status.
#include <cstddef>
#include <stdexcept>
#include <string>

#include "platform/net/Socket.h"

namespace pennaro {

struct HeadLimits {
    std::size_t maxHeadBytes = 64 * 1024;  // every byte of the head, line ends included
    std::size_t maxLineLength = 8 * 1024;  // one line without its line end
    std::size_t maxFields = 100;           // header lines after the first line
    Milliseconds idleTimeout{60'000};      // for each read from a socket
    // For the whole head read from a socket (a peer that sends a byte now and
    // then cannot hold the reader longer); 0: no such limit.
    Milliseconds wholeHeadTimeout{0};
};

class HeadLimitError : public std::runtime_error {
public:
    enum class Kind { HeadTooLarge, LineTooLong, TooManyFields };

    HeadLimitError(Kind kind, bool inFirstLine);

    Kind WhichLimit() const { return kind_; }
    // The cap was passed while the first line was read.
    bool InFirstLine() const { return inFirstLine_; }
    // The answer for a request that passed it: 400 for a request line too
    // long, 431 for header fields too large or too many.
    int Status() const;

private:
    Kind kind_;
    bool inFirstLine_;
};

const char* HeadLimitKindName(HeadLimitError::Kind kind);

}  // namespace pennaro
