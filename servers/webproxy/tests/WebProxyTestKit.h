#pragma once
// Stand-ins for the web servers' tests: bytes in memory read as a fetcher
// reads them, and a writer that records each raw send.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "servers/webproxy/BufferedWriteSocketWrapper.h"
#include "servers/webproxy/HTTPMessageHead.h"

namespace pennaro::testing {

// At most `piece` bytes a read; what is put back comes first.
class MemoryByteSource final : public PutBackByteSource {
public:
    explicit MemoryByteSource(std::string bytes, std::size_t piece = 8192) : bytes_(std::move(bytes)), piece_(piece) {}

    std::size_t Read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, piece_, bytes_.size() - offset_});
        bytes_.copy(buffer, n, offset_);
        offset_ += n;
        return n;
    }
    void PutBack(std::string bytes) override {
        ++putBacks_;
        bytes_.replace(0, offset_, bytes);
        offset_ = 0;
    }

    // Everything not read yet.
    std::string Rest() const { return bytes_.substr(offset_); }
    int PutBacks() const { return putBacks_; }

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t offset_ = 0;
    int putBacks_ = 0;
};

class RecordingWriter final : public AbstractBufferedWriteSocketWrapper {
public:
    // Each WriteRaw, in order (a flush of an empty buffer included).
    std::vector<std::string> sends;
    bool failing = false;  // WriteRaw throws, as a send to a gone peer does

protected:
    void WriteRaw(std::string_view bytes) override {
        if (failing) throw std::runtime_error("send failed");
        sends.emplace_back(bytes);
    }
};

}  // namespace pennaro::testing
