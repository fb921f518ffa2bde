#include "servers/pop3proxy/Pop3Reply.h"

namespace pennaro {

std::optional<std::string> Pop3LineSplitter::NextLine() {
    const std::size_t end = buffer_.find("\r\n", start_);
    if (end == std::string::npos) {
        // Keep the buffer small: drop what earlier lines left behind.
        if (start_ > 0) {
            buffer_.erase(0, start_);
            start_ = 0;
        }
        return std::nullopt;
    }
    std::string line = buffer_.substr(start_, end - start_);
    start_ = end + 2;
    if (start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    }
    return line;
}

Pop3ReplyReader::Pop3ReplyReader(Pop3Relay relay, std::size_t copyLimit) : relay_(relay), copyLimit_(copyLimit) {}

bool Pop3ReplyReader::TakeLine(const std::string& line) {
    if (complete_) return true;
    if (!started_) {
        started_ = true;
        positive_ = !line.empty() && line[0] == '+';
        const bool multiLine = relay_ == Pop3Relay::MultiLine || relay_ == Pop3Relay::Retrieve;
        complete_ = !multiLine || (!line.empty() && line[0] == '-');
        return complete_;
    }
    if (line == ".") {
        complete_ = true;
        return true;
    }
    if (relay_ == Pop3Relay::Retrieve && !copyDropped_) {
        // The octets of the line and its CR LF, as the mail's size counts them.
        copied_ += line.size() + 2;
        if (copied_ > copyLimit_) {
            copyDropped_ = true;
            copy_.clear();
            copy_.shrink_to_fit();
        } else {
            copy_.push_back(line.size() > 1 && line[0] == '.' ? line.substr(1) : line);
        }
    }
    return false;
}

std::optional<std::vector<std::string>> Pop3ReplyReader::TakeMailCopy() {
    if (relay_ != Pop3Relay::Retrieve || !complete_ || !positive_ || copyDropped_) return std::nullopt;
    std::vector<std::string> copy;
    copy.swap(copy_);
    copyDropped_ = true;  // handed out once
    return copy;
}

}  // namespace pennaro
