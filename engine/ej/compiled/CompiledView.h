#pragma once
// Read access to the mapped bytes of a compiled dictionary. The structure is
// validated when the file is opened; these accessors still check their
// bounds and answer 0 or the empty text outside the file, so that nothing a
// validation missed can read past the mapping.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/ej/compiled/CompiledFormat.h"

namespace pennaro {

class CompiledView {
public:
    CompiledView() = default;
    CompiledView(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    const unsigned char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

    // Whether count bytes from offset lie inside the file.
    bool Holds(std::uint64_t offset, std::uint64_t count) const {
        return offset <= size_ && count <= size_ - offset;
    }

    std::uint8_t U8(std::size_t offset) const { return Holds(offset, 1) ? data_[offset] : 0; }
    std::uint16_t U16(std::size_t offset) const {
        return Holds(offset, 2) ? LoadU16(data_ + offset) : 0;
    }
    std::uint32_t U32(std::size_t offset) const {
        return Holds(offset, 4) ? LoadU32(data_ + offset) : 0;
    }
    std::uint32_t Offset(std::size_t offset) const { return U32(offset) & kCompiledOffsetMask; }

    // Word i (0 to 6) of the record at the offset.
    std::uint32_t RecordWord(std::uint32_t record, int i) const { return U32(record + 4u * i); }

    // The zero-terminated text at the offset, or "" when it has no
    // terminator inside the file.
    const char* Text(std::size_t offset) const {
        if (offset >= size_) return "";
        const void* end = std::memchr(data_ + offset, 0, size_ - offset);
        return end ? reinterpret_cast<const char*>(data_ + offset) : "";
    }

    // The text at the offset, cut to the field's length or its terminator.
    std::string_view Field(std::size_t offset, std::size_t length) const {
        if (offset >= size_) return {};
        if (length > size_ - offset) length = size_ - offset;
        const char* begin = reinterpret_cast<const char*>(data_ + offset);
        return {begin, strnlen(begin, length)};
    }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace pennaro
