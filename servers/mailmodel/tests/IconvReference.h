#pragma once
// Reference conversions through the C library's iconv, for tests only.
#include <iconv.h>

#include <optional>
#include <string>

namespace pennaro::testing {

// Converts bytes between two iconv code names; nullopt when iconv rejects
// the input (an undefined character) or the pair.
inline std::optional<std::string> Iconv(const char* from, const char* to, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
    // Flush the shift state (ISO-2022-JP returns to ASCII here).
    ok = ok && iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace pennaro::testing
