#include "servers/mailmodel/QuotedPrintableCodec.h"

namespace pennaro {

namespace {

int HexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool QuotedPrintableCodec::Decode(const ByteArray& in, ByteArray& out) {
    size_t i = 0;
    while (i < in.size()) {
        const std::uint8_t b = in[i];
        if (b != '=') {
            out.push_back(b);
            ++i;
            continue;
        }
        if (in.size() - i < 3) {
            // Fewer than three bytes left: copied as they stand.
            out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(i), in.end());
            break;
        }
        const std::uint8_t b1 = in[i + 1];
        const std::uint8_t b2 = in[i + 2];
        if (HexValue(b1) >= 0 && HexValue(b2) >= 0) {
            out.push_back(static_cast<std::uint8_t>(HexValue(b1) << 4 | HexValue(b2)));
            i += 3;
        } else if (b1 == '\r' && b2 == '\n') {
            i += 3;  // soft line break
        } else if (b1 == '\r' || b1 == '\n') {
            ++i;  // the line end after it is read again
        } else {
            out.insert(out.end(), {b, b1, b2});
            i += 3;
        }
    }
    return true;
}

bool QuotedPrintableCodec::Encode(const ByteArray& in, ByteArray& out) {
    static const char kHex[] = "0123456789ABCDEF";
    size_t length = 0;
    bool endsInBlank = false;
    auto softBreak = [&] {
        out.insert(out.end(), {'=', '\r', '\n'});
        length = 0;
        endsInBlank = false;
    };
    auto escape = [&](std::uint8_t b) {
        out.insert(out.end(), {'=', static_cast<std::uint8_t>(kHex[b >> 4]), static_cast<std::uint8_t>(kHex[b & 0x0F])});
        length += 3;
        endsInBlank = false;
    };
    for (size_t i = 0; i < in.size(); ++i) {
        const std::uint8_t b = in[i];
        if (b == '\r' || b == '\n') {
            if (b == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
            if (endsInBlank) softBreak();
            out.insert(out.end(), {'\r', '\n'});
            length = 0;
            endsInBlank = false;
            continue;
        }
        bool encode = false;
        if (length == 0 && b == '.') {
            encode = true;
        } else if (length == 0 && b == 'F') {
            static const char kRest[] = "rom ";
            encode = true;
            for (size_t k = 0; k < 4 && i + 1 + k < in.size(); ++k) {
                if (in[i + 1 + k] != static_cast<std::uint8_t>(kRest[k])) encode = false;
            }
        } else if (b == ' ' || b == '\t') {
            const bool last = i + 1 == in.size();  // a trailing blank would be stripped in transport
            encode = last;
        } else {
            encode = !((b >= 0x21 && b <= 0x3C) || (b >= 0x3E && b <= 0x7E));
        }
        if (encode) {
            escape(b);
        } else {
            out.push_back(b);
            ++length;
            endsInBlank = b == ' ' || b == '\t';
        }
        if (length >= 73) softBreak();
    }
    return true;
}

}  // namespace pennaro
