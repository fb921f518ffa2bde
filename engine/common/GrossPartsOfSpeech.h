#pragma once
// The gross parts of speech a client may fix for stretches of a sentence:
// their names, the engine's 16-bit user POS codes (the low 8 bits name the
// part of speech, bit 15 marks a stretch left untranslated) and the pair of
// marker token types that bracket such a stretch in the pipeline. One table
// for the source reader and the POS setting service.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

struct GrossPOSName {
    const char16_t* name;
    std::uint16_t code;
    std::uint8_t beginMarker;  // token types
    std::uint8_t endMarker;
};

inline constexpr std::uint16_t kUntranslatedPOSCode = 0x8000;

// The 13 rows in the order clients are shown them.
std::span<const GrossPOSName> GrossPOSNames();
// The row whose name equals `name` exactly (case counts), else "Group".
const GrossPOSName& FindGrossPOSName(std::u16string_view name);

// A client's setting: a stretch in UTF-16 offsets and a name.
struct POSSetting {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::u16string name;
};

// The engine's compact form: code and 16-bit offsets, end exclusive.
struct EnginePOSSetting {
    std::uint16_t code = 0;
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    friend bool operator==(const EnginePOSSetting&, const EnginePOSSetting&) = default;
};

// Keeps the order; drops a setting whose name is in no row, and one whose
// start or end does not fit in 16 bits (it would land on other words).
std::vector<EnginePOSSetting> ToEnginePOSSettings(const std::vector<POSSetting>& settings);
// Each compact setting gives ("Untranslated") when bit 15 is set, then the
// named part of speech of its low 8 bits when they name one.
std::vector<POSSetting> FromEnginePOSSettings(const std::vector<EnginePOSSetting>& settings);

}  // namespace pennaro
