#pragma once
// The semantic head of a node: a few flag bits, up to ten semantic codes and
// two semantic category names. Graph nodes are shared only when all their
// head records are equal, and tree nodes carry copies for the transfer tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pennaro {

struct HeadRecord {
    static constexpr std::size_t kMaxCodes = 10;
    // Name fields hold at most 11 bytes and a terminating zero.
    static constexpr std::size_t kNameField = 12;
    static constexpr std::uint8_t kFlagMask = 0x07;

    std::uint8_t flags = 0;
    // Zero-terminated unless all ten are used.
    std::array<std::uint16_t, kMaxCodes> codes{};
    std::array<std::array<char, kNameField>, 2> names{};

    std::size_t CodeCount() const;
    // False (nothing changed) when the code is 0 or all places are taken.
    bool AddCode(std::uint16_t code);
    bool HasCode(std::uint16_t code) const;

    std::string_view Name(int which) const;
    // Keeps at most 11 bytes, never splitting a double-byte character.
    void SetName(int which, std::string_view name);

    void Clear() { *this = HeadRecord{}; }
    bool IsEmpty() const { return flags == 0 && codes[0] == 0 && names[0][0] == 0 && names[1][0] == 0; }

    // Equal when the three flag bits, the codes up to the first zero and both
    // names match; bytes after a terminator never count.
    friend bool operator==(const HeadRecord& a, const HeadRecord& b);
};

}  // namespace pennaro
