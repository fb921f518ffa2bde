/*
 * Turns values into one byte string and back. The writer appends each field to a single buffer
 * that Take() hands over, and the reader eats its view from the front as fields succeed. No field
 * carries a tag or type, so both sides must use the same calls with the same integer types in the
 * same order. The reader owns nothing: the bytes it was given must outlive it.
 */
#pragma once
// Little-endian numbers and length-prefixed bytes and UTF-16 texts, for what
// the session's processes hand each other. The reader never reads past its
// input: a field that does not fit answers false.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace pennaro::ui_detail {

class WireWriter {
public:
    template <typename T>
    void Number(T value) {
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        // Lowest byte first: the 16-bit 0x1234 goes out as 34, 12.
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            out_ += static_cast<char>(bits & 0xFF);
            bits = static_cast<decltype(bits)>(sizeof(T) > 1 ? bits >> 8 : 0);
        }
    }
    void Bytes(std::string_view bytes) {
        Number(static_cast<std::uint32_t>(bytes.size()));
        out_ += bytes;
    }
    void Text(std::u16string_view text) {
        Number(static_cast<std::uint32_t>(text.size()));
        for (char16_t c : text) Number(static_cast<std::uint16_t>(c));
    }
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

class WireReader {
public:
    explicit WireReader(std::string_view in) : in_(in) {}
    template <typename T>
    bool Number(T& value) {
        // Checked before anything is consumed, so a failed read leaves both the value and the
        // input as they were.
        if (in_.size() < sizeof(T)) return false;
        std::make_unsigned_t<T> bits = 0;
        for (std::size_t i = sizeof(T); i-- > 0;)
            bits = static_cast<decltype(bits)>((sizeof(T) > 1 ? bits << 8 : 0) |
                                               static_cast<unsigned char>(in_[i]));
        in_.remove_prefix(sizeof(T));
        value = static_cast<T>(bits);
        return true;
    }
    bool Bytes(std::string& out) {
        std::uint32_t size = 0;
        // When the size does not fit, its four bytes are already consumed, so reading cannot
        // simply be retried.
        if (!Number(size) || size > in_.size()) return false;
        out.assign(in_.substr(0, size));
        in_.remove_prefix(size);
        return true;
    }
    bool Text(std::u16string& out) {
        std::uint32_t size = 0;
        // The size counts 16-bit units. Halving the input instead of doubling the size cannot
        // overflow, and it refuses an absurd size before the resize: 5 bytes left allow 2 units.
        if (!Number(size) || size > in_.size() / 2) return false;
        out.resize(size);
        for (char16_t& c : out) {
            std::uint16_t unit = 0;
            Number(unit);
            c = static_cast<char16_t>(unit);
        }
        return true;
    }
    bool Finished() const { return in_.empty(); }

private:
    std::string_view in_;
};

}  // namespace pennaro::ui_detail
