#include "servers/mailmodel/Base64Codec.h"

namespace pennaro {

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::uint8_t ValueOf(std::uint8_t c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return 0;
    return 0xFF;
}

void PutNonZero(ByteArray& out, unsigned value) {
    const auto b = static_cast<std::uint8_t>(value);
    if (b != 0) out.push_back(b);
}

}  // namespace

bool Base64Codec::Decode(const ByteArray& in, ByteArray& out) {
    std::uint8_t group[4];
    int filled = 0;
    auto flush = [&] {
        // A short last group has its missing positions taken as zero.
        for (int i = filled; i < 4; ++i) group[i] = 0;
        PutNonZero(out, group[0] << 2 | (group[1] >> 4 & 3));
        PutNonZero(out, group[1] << 4 | (group[2] >> 2 & 0x0F));
        PutNonZero(out, group[2] << 6 | (group[3] & 0x3F));
        filled = 0;
    };
    for (std::uint8_t c : in) {
        if (c == '\n') continue;
        group[filled++] = ValueOf(c);
        if (filled == 4) flush();
    }
    if (filled > 0) flush();
    return true;
}

bool Base64Codec::Encode(const ByteArray& in, ByteArray& out) {
    for (size_t i = 0; i < in.size(); i += 3) {
        const std::uint8_t b0 = in[i];
        const std::uint8_t b1 = i + 1 < in.size() ? in[i + 1] : 0;
        const std::uint8_t b2 = i + 2 < in.size() ? in[i + 2] : 0;
        out.push_back(kAlphabet[b0 >> 2]);
        out.push_back(kAlphabet[(b0 & 3) << 4 | b1 >> 4]);
        out.push_back(b1 == 0 ? '=' : kAlphabet[(b1 & 0x0F) << 2 | b2 >> 6]);
        out.push_back(b2 == 0 ? '=' : kAlphabet[b2 & 0x3F]);
    }
    return true;
}

}  // namespace pennaro
