#pragma once
// The server's side of a relayed POP3 session, read without a socket: the
// bytes as they arrive become lines, and lines become replies.
//
// Lines end at CR LF only; a lone CR or a lone LF is a byte of its line, and
// a CR that ends the bytes so far waits for the next byte. A reply is its
// status line and, for a multi-line reply that did not begin with "-", every
// line up to and including the line ".". Lines are kept exactly as the
// server sent them (a doubled leading "." stays doubled), so the relay
// forwards them unchanged; the copy of a retrieved mail is un-stuffed.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "servers/pop3proxy/Pop3Command.h"

namespace pennaro {

class Pop3LineSplitter {
public:
    void Feed(std::string_view bytes) { buffer_.append(bytes); }
    // The next complete line without its CR LF; nullopt until one is there.
    std::optional<std::string> NextLine();
    // Bytes of a line not yet complete.
    std::size_t PendingBytes() const { return buffer_.size() - start_; }

private:
    std::string buffer_;
    std::size_t start_ = 0;  // where the next line begins
};

class Pop3ReplyReader {
public:
    // copyLimit: the largest mail, in octets, that a Retrieve reply copies;
    // a longer reply is still read whole, but its copy is dropped.
    Pop3ReplyReader(Pop3Relay relay, std::size_t copyLimit);

    // Takes the next line of the reply; true once the reply is complete.
    bool TakeLine(const std::string& line);
    bool IsComplete() const { return complete_; }
    // The status line began with "+".
    bool IsPositive() const { return positive_; }

    // After a complete positive Retrieve reply within the limit: the mail's
    // lines, un-stuffed, without the status line and the final "."; nullopt
    // otherwise.
    std::optional<std::vector<std::string>> TakeMailCopy();

private:
    Pop3Relay relay_;
    std::size_t copyLimit_;
    bool started_ = false;
    bool complete_ = false;
    bool positive_ = false;
    bool copyDropped_ = false;
    std::size_t copied_ = 0;
    std::vector<std::string> copy_;
};

}  // namespace pennaro
