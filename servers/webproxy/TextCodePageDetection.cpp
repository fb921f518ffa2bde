#include "servers/webproxy/TextCodePageDetection.h"

#include <cstddef>

#include "platform/text/ShiftJis.h"

namespace pennaro {
namespace {

unsigned char At(std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

struct Reading {
    bool valid = true;
    std::size_t kana = 0;  // characters of the kana rows, the commonest in Japanese text
    std::size_t multibyte = 0;
};

Reading ReadUtf8(std::string_view b) {
    Reading r;
    for (std::size_t i = 0; i < b.size();) {
        const unsigned char c = At(b, i);
        std::size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3
                                     : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        if (n == 0) return {false, 0, 0};
        if (i + n > b.size()) break;  // cut at the end
        for (std::size_t k = 1; k < n; ++k) {
            if ((At(b, i + k) & 0xC0) != 0x80) return {false, 0, 0};
        }
        if (n > 1) ++r.multibyte;
        if (n == 3 && c == 0xE3 && (At(b, i + 1) == 0x81 || At(b, i + 1) == 0x82 || At(b, i + 1) == 0x83))
            ++r.kana;
        i += n;
    }
    return r;
}

Reading ReadEucJp(std::string_view b) {
    Reading r;
    for (std::size_t i = 0; i < b.size();) {
        const unsigned char c = At(b, i);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = (c == 0x8F) ? 3 : 2;
        // Rows of JIS X 0208 and the NEC rows (to 0xF4), half-width
        // katakana (0x8E) and JIS X 0212 (0x8F).
        if (!(c == 0x8E || c == 0x8F || (c >= 0xA1 && c <= 0xF4))) return {false, 0, 0};
        if (i + n > b.size()) break;
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char t = At(b, i + k);
            const bool ok = c == 0x8E ? (t >= 0xA1 && t <= 0xDF) : (t >= 0xA1 && t <= 0xFE);
            if (!ok) return {false, 0, 0};
        }
        ++r.multibyte;
        if (c == 0xA4 || c == 0xA5) ++r.kana;
        i += n;
    }
    return r;
}

Reading ReadShiftJis(std::string_view b) {
    Reading r;
    for (std::size_t i = 0; i < b.size();) {
        const unsigned char c = At(b, i);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
            // Half-width katakana is rare in pages and reads the bytes of
            // every other encoding: it is no evidence.
            ++i;
            continue;
        }
        // Leads of assigned rows only: JIS X 0208 (0x81-0x9F, 0xE0-0xEA), the
        // NEC and IBM extensions (0xED, 0xEE, 0xFA-0xFC; 0xFC to 0xFC4B).
        if (!IsDBCSLeadByte(c) || (c >= 0xEB && c <= 0xEC) || (c >= 0xEF && c <= 0xF9)) return {false, 0, 0};
        if (i + 1 >= b.size()) break;
        const unsigned char t = At(b, i + 1);
        if (!IsShiftJisTrailByte(t) || (c == 0xFC && t > 0x4B)) return {false, 0, 0};
        ++r.multibyte;
        if (c == 0x82 || c == 0x83) ++r.kana;
        i += 2;
    }
    return r;
}

bool HasIso2022JpEscape(std::string_view b) {
    for (std::size_t at = b.find('\x1B'); at != std::string_view::npos; at = b.find('\x1B', at + 1)) {
        const std::string_view rest = b.substr(at + 1, 2);
        if (rest == "$@" || rest == "$B" || rest == "(J" || rest == "(I" || rest == "$(") return true;
    }
    return false;
}

}  // namespace

unsigned ByteOrderMark(std::string_view bytes, unsigned* codePage) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        *codePage = 65001;
        return 3;
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") {
        *codePage = 1200;
        return 2;
    }
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") {
        *codePage = 1201;
        return 2;
    }
    return 0;
}

std::optional<unsigned> DetectTextCodePage(std::string_view bytes) {
    unsigned marked = 0;
    if (ByteOrderMark(bytes, &marked) != 0) return marked;
    if (HasIso2022JpEscape(bytes)) return 50220u;
    bool high = false;
    for (const char c : bytes) high = high || static_cast<unsigned char>(c) >= 0x80;
    if (!high) return std::nullopt;
    const Reading utf8 = ReadUtf8(bytes);
    if (utf8.valid && utf8.multibyte > 0) return 65001u;
    const Reading euc = ReadEucJp(bytes);
    const Reading sjis = ReadShiftJis(bytes);
    // High bytes only in a character cut at the end: no evidence yet.
    if ((!utf8.valid || utf8.multibyte == 0) && euc.valid && euc.multibyte == 0 && sjis.valid &&
        sjis.multibyte == 0)
        return std::nullopt;
    if (euc.valid && !sjis.valid) return 51932u;
    if (sjis.valid && !euc.valid) return 932u;
    if (euc.valid && sjis.valid) {
        if (euc.kana != sjis.kana) return euc.kana > sjis.kana ? 51932u : 932u;
        return euc.multibyte > sjis.multibyte ? 51932u : 932u;
    }
    return 1252u;
}

}  // namespace pennaro
