#pragma once
// Byte-level writing and reading of the engine's compiled table files.
//
// Numbers are little-endian whatever the host. A file is a magic and version
// chosen by its owner, then sections: a four-character tag, the record size,
// the record count and the records. Every read is bounds-checked; a fault
// goes to the owner's failure handler, which throws the owner's own error.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pennaro {

// Called with a description of what is wrong with the file; never returns.
using TableFileFailure = void (*)(const std::string& what);

class TableFileWriter {
public:
    explicit TableFileWriter(TableFileFailure fail) : fail_(fail) {}

    void U8(uint8_t v) { bytes_.push_back(char(v)); }
    void U16(uint16_t v) { U8(uint8_t(v)), U8(uint8_t(v >> 8)); }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v) { U16(uint16_t(v)), U16(uint16_t(v >> 16)); }
    void U64(uint64_t v) { U32(uint32_t(v)), U32(uint32_t(v >> 32)); }
    void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
    void Zeros(size_t n) { bytes_.append(n, '\0'); }
    // Text in a fixed field, zero-padded; the field always keeps a terminator.
    void Text(const std::string& text, size_t field) {
        size_t kept = text.size() < field ? text.size() : field - 1;
        bytes_.append(text, 0, kept);
        Zeros(field - kept);
    }
    void Bytes(std::string_view b) { bytes_.append(b); }
    size_t Size() const { return bytes_.size(); }
    std::string& Out() { return bytes_; }

    // Writes one section; each record must take exactly recordSize bytes.
    void Section(const char* tag, size_t recordSize, size_t count,
                 const std::function<void(TableFileWriter&, size_t)>& record) {
        Bytes(std::string_view(tag, 4));
        U32(uint32_t(recordSize));
        U32(uint32_t(count));
        for (size_t i = 0; i < count; ++i) {
            size_t before = Size();
            record(*this, i);
            if (Size() - before != recordSize) fail_(std::string("record size of ") + tag);
        }
    }

private:
    TableFileFailure fail_;
    std::string bytes_;
};

class TableFileReader {
public:
    TableFileReader(std::string_view bytes, TableFileFailure fail) : bytes_(bytes), fail_(fail) {}

    uint8_t U8() {
        Need(1);
        return uint8_t(bytes_[at_++]);
    }
    uint16_t U16() { return uint16_t(U8() | U8() << 8); }
    int16_t I16() { return int16_t(U16()); }
    uint32_t U32() { return uint32_t(U16()) | uint32_t(U16()) << 16; }
    uint64_t U64() { return uint64_t(U32()) | uint64_t(U32()) << 32; }
    float F32() { return std::bit_cast<float>(U32()); }
    void Skip(size_t n) {
        Need(n);
        at_ += n;
    }
    // Text of a fixed field written by TableFileWriter::Text.
    std::string Text(size_t field) {
        std::string_view raw = Bytes(field);
        size_t end = raw.find('\0');
        if (end == std::string_view::npos) fail_("text field without terminator");
        return std::string(raw.substr(0, end));
    }
    std::string_view Bytes(size_t n) {
        Need(n);
        std::string_view b = bytes_.substr(at_, n);
        at_ += n;
        return b;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

    // Reads the next section, which must carry the tag and record size
    // expected; calls record once per record and returns the record count.
    uint32_t Section(const char* tag, size_t recordSize,
                     const std::function<void(TableFileReader&)>& record) {
        if (Bytes(4) != std::string_view(tag, 4)) fail_(std::string("missing section ") + tag);
        if (U32() != recordSize) fail_(std::string("record size of ") + tag);
        uint32_t count = U32();
        if (recordSize != 0 && count > (bytes_.size() - at_) / recordSize) fail_("truncated");
        TableFileReader records(Bytes(size_t(count) * recordSize), fail_);
        for (uint32_t i = 0; i < count; ++i) record(records);
        return count;
    }

private:
    void Need(size_t n) const {
        if (bytes_.size() - at_ < n) fail_("truncated");
    }
    std::string_view bytes_;
    size_t at_ = 0;
    TableFileFailure fail_;
};

}  // namespace pennaro
