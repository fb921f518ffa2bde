#pragma once
// MD5 message digest (RFC 1321). Used to make the unique identifiers of mails.
#include <cstddef>
#include <cstdint>

namespace pennaro {

class MD5Digest {
public:
    MD5Digest();
    virtual ~MD5Digest() = default;

    void Update(const void* bytes, size_t count);
    // Pads, writes the 16-byte digest and leaves the object spent.
    void Final(std::uint8_t digest[16]);

    // Digest of the zero-terminated text as 32 lower-case hex digits, written
    // to out without a terminator (out must hold at least 32 characters).
    void HexDigest(const char* text, char* out);

private:
    void Transform(const std::uint8_t block[64]);

    std::uint32_t state_[4];
    std::uint32_t countLow_ = 0;   // message length in bits, low half
    std::uint32_t countHigh_ = 0;  // and high half
    std::uint8_t buffer_[64] = {};
};

}  // namespace pennaro
