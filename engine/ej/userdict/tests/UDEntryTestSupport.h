/*
 * Lets tests read and write entries without a container: BytesSource feeds stored bytes to an
 * entry's Read, and StoredForm collects in a BytesSink what its Write puts out.
 */
#pragma once
// Entries as bytes in memory, for the record tests and the fuzz target.
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/ej/userdict/UDEntryInOSS_EX.h"

namespace pennaro::test {

class BytesSource : public UDEntrySource {
public:
    explicit BytesSource(std::string bytes) : bytes_(std::move(bytes)) {}
    unsigned Read(void* data, unsigned count) override {
        // Near the end fewer bytes are returned than asked for, and 0 at the end. The position
        // never passes the size, so the subtraction can't wrap round.
        const std::size_t n = std::min<std::size_t>(count, bytes_.size() - position_);
        std::memcpy(data, bytes_.data() + position_, n);
        position_ += n;
        return static_cast<unsigned>(n);
    }
    std::string Name() const override { return "memory"; }
    std::size_t Position() const { return position_; }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

class BytesSink : public UDEntrySink {
public:
    void Write(const void* data, unsigned count) override {
        bytes.append(static_cast<const char*>(data), count);
    }
    std::string bytes;
};

inline std::string StoredForm(const UDEntryInOSS_EX& entry) {
    BytesSink sink;
    entry.Write(sink);
    return sink.bytes;
}

}  // namespace pennaro::test
