#include "servers/webproxy/BufferedWriteSocketWrapper.h"

#include "platform/text/WideCharClass.h"

namespace pennaro {

void AbstractBufferedWriteSocketWrapper::SetFlushThreshold(std::uint32_t bytes) {
    threshold_ = bytes;
    buffer_.reserve(bytes);
}

void AbstractBufferedWriteSocketWrapper::Write(std::string_view bytes) {
    buffer_.append(bytes);
    if (threshold_ != 0 && buffer_.size() >= threshold_) Flush();
}

void AbstractBufferedWriteSocketWrapper::Flush() {
    WriteRaw(buffer_);
    buffer_.clear();
}

std::string FormatHeaderLine(std::string_view name, std::string_view value) {
    std::string line;
    line.reserve(name.size() + value.size() + 4);
    bool upper = true;
    for (const char c : name) {
        line += upper ? static_cast<char>(ToAsciiUpper(static_cast<unsigned char>(c))) : c;
        upper = c == '-';
    }
    line += ": ";
    line += value;
    constexpr std::size_t kRoom = AbstractBufferedWriteSocketWrapper::kMaxHeaderLine - 2;
    if (line.size() > kRoom) line.resize(kRoom);
    line += "\r\n";
    return line;
}

void AbstractBufferedWriteSocketWrapper::WriteHeaderLine(std::string_view name, std::string_view value) {
    Write(FormatHeaderLine(name, value));
}

BufferedWriteSocketWrapper::~BufferedWriteSocketWrapper() {
    try {
        Flush();
    } catch (...) {
        // The owner that needed to know has flushed before.
    }
}

void BufferedWriteSocketWrapper::WriteRaw(std::string_view bytes) { socket_.Send(bytes, stallTimeout_); }

}  // namespace pennaro
