#pragma once
// Issues the token ids of one chain: serial numbers from 1 upwards, each
// joined with a token type.
#include <cstdint>
#include <stdexcept>

#include "engine/common/TokenId.h"
#include "platform/sync/CriticalSection.h"

namespace pennaro {

// Thrown when a chain has used up its 24-bit serial numbers: going on would
// hand out serial numbers that are still in use and overwrite their texts.
class TokenSerialsExhausted : public std::runtime_error {
public:
    TokenSerialsExhausted()
        : std::runtime_error(
              "the translation has more tokens than one job can number (16,777,215)") {}
};

class TokenIdAllocator {
public:
    TokenIdAllocator() = default;
    TokenIdAllocator(const TokenIdAllocator&) = delete;
    TokenIdAllocator& operator=(const TokenIdAllocator&) = delete;

    // The next serial number with the low 8 bits of the type. Throws
    // TokenSerialsExhausted instead of reusing a serial number.
    TokenId NewToken(unsigned type);

    // The serial number of the last id issued (0 before the first).
    std::uint32_t LastSerial() const;

private:
    mutable CriticalSection lock_;
    std::uint32_t count_ = 0;
};

}  // namespace pennaro
