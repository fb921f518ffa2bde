#include "platform/text/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <span>
#include <system_error>
#include <vector>

#include "platform/text/BestFit.h"
#include "platform/text/IconvEncoding.h"
#include "platform/text/ShiftJis.h"

namespace pennaro {

namespace {

enum class Family { ShiftJis, SingleByte, EucJp, Iso2022Jp, Utf8 };

constexpr ByteMapping kShiftJisExtraBytes[] = {
    {0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3},
};
constexpr ByteMapping kCp1252ExtraBytes[] = {
    {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
};
constexpr ByteMapping kCp1251ExtraBytes[] = {
    {0x98, 0x0098},
};

struct CodePageInfo {
    unsigned number;
    const char* iconvName;
    Family family;
    std::span<const ByteMapping> extraBytes;
    char16_t invalidInput;    // what undecodable bytes become
    char16_t defaultCharacter;  // what unrepresentable characters become
};

// EUC-JP-MS carries the same character set and the same Unicode mapping as
// code page 932 (the NEC and IBM rows included), so text moves between the
// two without loss.
constexpr CodePageInfo kCodePages[] = {
    {kCodePageShiftJis, "CP932", Family::ShiftJis, kShiftJisExtraBytes, 0x30FB, u'?'},
    {kCodePageCyrillic, "CP1251", Family::SingleByte, kCp1251ExtraBytes, u'?', u'?'},
    {kCodePageWesternEurope, "CP1252", Family::SingleByte, kCp1252ExtraBytes, u'?', u'?'},
    {kCodePageIso2022Jp, "ISO-2022-JP", Family::Iso2022Jp, {}, 0x30FB, u'?'},
    {kCodePageEucJp, "EUC-JP-MS", Family::EucJp, {}, 0x30FB, u'?'},
    {kCodePageUtf8, "UTF-8", Family::Utf8, {}, 0xFFFD, 0xFFFD},
};

const CodePageInfo* FindCodePage(unsigned codePage) {
    if (codePage == CP_ACP) codePage = GetACP();
    for (const CodePageInfo& info : kCodePages)
        if (info.number == codePage) return &info;
    return nullptr;
}

enum class Direction { Decode, Encode };

// iconv descriptors are not thread-safe and costly to open: each thread keeps
// its own, one per code page and direction, for its lifetime.
class ThreadConverters {
public:
    ~ThreadConverters() {
        for (const Slot& slot : slots_) iconv_close(slot.cd);
    }

    iconv_t Get(const CodePageInfo& info, Direction direction) {
        for (const Slot& slot : slots_) {
            if (slot.codePage == info.number && slot.direction == direction) {
                iconv(slot.cd, nullptr, nullptr, nullptr, nullptr);
                return slot.cd;
            }
        }
        iconv_t cd = direction == Direction::Decode ? iconv_open(kWideName, info.iconvName)
                                                    : iconv_open(info.iconvName, kWideName);
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw std::system_error(errno, std::generic_category(),
                                    std::string("iconv_open ") + info.iconvName);
        slots_.push_back({info.number, direction, cd});
        return cd;
    }

private:
    struct Slot {
        unsigned codePage;
        Direction direction;
        iconv_t cd;
    };
    std::vector<Slot> slots_;
};

iconv_t ConverterFor(const CodePageInfo& info, Direction direction) {
    thread_local ThreadConverters converters;
    return converters.Get(info, direction);
}

constexpr size_t kIconvFailed = static_cast<size_t>(-1);

struct Replacement {
    char16_t character;
    size_t length;  // input bytes consumed
};

bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

// ISO-2022-JP: whether the last escape sequence before `pos` selected a
// two-byte set (ESC $ @ or ESC $ B). ESC never occurs inside a character.
bool InTwoByteMode(std::string_view bytes, size_t pos) {
    size_t esc = bytes.rfind('\x1B', pos == 0 ? 0 : pos - 1);
    if (esc == std::string_view::npos || pos == 0) return false;
    std::string_view escape = bytes.substr(esc + 1, 2);
    return escape == "$@" || escape == "$B";
}

// The length of the longest start of a well-formed UTF-8 sequence at `pos`
// (at least 1): that many bytes become one U+FFFD.
size_t Utf8InvalidLength(std::string_view bytes, size_t pos) {
    unsigned char lead = bytes[pos];
    size_t needed = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (InRange(lead, 0xC2, 0xDF)) {
        needed = 1;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        needed = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        needed = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    size_t length = 1;
    for (size_t i = 1; i <= needed && pos + i < bytes.size(); ++i) {
        unsigned char next = bytes[pos + i];
        if (!InRange(next, low, high)) break;
        low = 0x80;
        high = 0xBF;
        ++length;
    }
    return length;
}

Replacement DecodeReplacement(const CodePageInfo& info, std::string_view bytes, size_t pos) {
    unsigned char byte = bytes[pos];
    for (const ByteMapping& m : info.extraBytes)
        if (m.byte == byte) return {m.character, 1};
    bool hasNext = pos + 1 < bytes.size();
    unsigned char next = hasNext ? bytes[pos + 1] : 0;
    switch (info.family) {
        case Family::ShiftJis:
            // An unassigned pair is one character; a lead byte whose next
            // byte cannot trail stands alone and the next byte is read anew.
            return {info.invalidInput,
                    IsDBCSLeadByte(byte) && hasNext && IsShiftJisTrailByte(next) ? 2u : 1u};
        case Family::EucJp:
            if (byte == 0x8F && pos + 2 < bytes.size() && InRange(next, 0xA1, 0xFE) &&
                InRange(bytes[pos + 2], 0xA1, 0xFE))
                return {info.invalidInput, 3};
            if ((byte == 0x8E || InRange(byte, 0xA1, 0xFE)) && hasNext && InRange(next, 0xA1, 0xFE))
                return {info.invalidInput, 2};
            return {info.invalidInput, 1};
        case Family::Iso2022Jp:
            if (byte != 0x1B && InTwoByteMode(bytes, pos) && InRange(byte, 0x21, 0x7E) &&
                hasNext && InRange(next, 0x21, 0x7E))
                return {info.invalidInput, 2};
            return {info.invalidInput, 1};
        case Family::Utf8:
            return {info.invalidInput, Utf8InvalidLength(bytes, pos)};
        case Family::SingleByte:
            break;
    }
    return {info.invalidInput, 1};
}

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Appends what `cd` makes of the one character `c`; false (and nothing
// appended) when the code page cannot represent it.
bool TryEncodeOne(iconv_t cd, char16_t c, std::string& out, size_t& produced) {
    char buffer[16];
    char* in = reinterpret_cast<char*>(&c);
    size_t inLeft = sizeof c;
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == kIconvFailed) return false;
    size_t n = sizeof buffer - outLeft;
    if (out.size() < produced + n) out.resize((produced + n) * 2);
    std::copy(buffer, buffer + n, out.begin() + static_cast<std::ptrdiff_t>(produced));
    produced += n;
    return true;
}

void AppendReplacement(std::span<const ByteMapping> extraBytes, char16_t defaultCharacter, iconv_t cd,
                       char32_t c, bool wellFormed, std::string& out, size_t& produced) {
    if (wellFormed) {
        for (const ByteMapping& m : extraBytes) {
            if (m.character == c) {
                if (out.size() <= produced) out.resize(produced * 2 + 16);
                out[produced++] = static_cast<char>(m.byte);
                return;
            }
        }
        for (char16_t candidate : BestFitCandidates(c))
            if (TryEncodeOne(cd, candidate, out, produced)) return;
    }
    if (!TryEncodeOne(cd, defaultCharacter, out, produced)) {
        if (out.size() <= produced) out.resize(produced * 2 + 16);
        out[produced++] = '?';
    }
}

}  // namespace

unsigned GetACP() { return kCodePageShiftJis; }

bool IsSupportedCodePage(unsigned codePage) { return FindCodePage(codePage) != nullptr; }

std::optional<std::u16string> DecodeCodePage(std::string_view bytes, unsigned codePage) {
    const CodePageInfo* info = FindCodePage(codePage);
    if (info == nullptr) return std::nullopt;
    iconv_t cd = ConverterFor(*info, Direction::Decode);
    // No supported code page makes more than one UTF-16 unit of a byte.
    std::u16string out(bytes.size(), u'\0');
    size_t produced = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        char* in = const_cast<char*>(bytes.data() + pos);
        size_t inLeft = bytes.size() - pos;
        char* outPtr = reinterpret_cast<char*>(out.data() + produced);
        size_t outLeft = (out.size() - produced) * sizeof(char16_t);
        size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        int error = errno;
        produced = out.size() - outLeft / sizeof(char16_t);
        pos = bytes.size() - inLeft;
        if (result != kIconvFailed) break;
        if (error == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        if (error != EILSEQ && error != EINVAL)
            throw std::system_error(error, std::generic_category(), "iconv");
        Replacement replacement = DecodeReplacement(*info, bytes, pos);
        if (produced == out.size()) out.resize(out.size() * 2 + 16);
        out[produced++] = replacement.character;
        pos += replacement.length;
    }
    out.resize(produced);
    return out;
}

std::optional<std::string> EncodeCodePage(std::u16string_view text, unsigned codePage) {
    const CodePageInfo* info = FindCodePage(codePage);
    if (info == nullptr) return std::nullopt;
    return EncodeWithBestFit(ConverterFor(*info, Direction::Encode), text, info->extraBytes, info->defaultCharacter);
}

std::string EncodeWithBestFit(iconv_t cd, std::u16string_view text, std::span<const ByteMapping> extraBytes,
                              char16_t defaultCharacter) {
    std::string out(text.size() * 2 + 16, '\0');
    size_t produced = 0;
    size_t pos = 0;
    for (;;) {
        char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data() + pos));
        size_t inLeft = (text.size() - pos) * sizeof(char16_t);
        char* outPtr = out.data() + produced;
        size_t outLeft = out.size() - produced;
        // With no input left this flushes the shift state (ISO-2022-JP's
        // return to ASCII).
        size_t result = pos < text.size() ? iconv(cd, &in, &inLeft, &outPtr, &outLeft)
                                          : iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        int error = errno;
        produced = out.size() - outLeft;
        bool flushed = pos >= text.size();
        pos = text.size() - inLeft / sizeof(char16_t);
        if (result != kIconvFailed) {
            if (flushed) break;
            continue;
        }
        if (error == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        if (error != EILSEQ && error != EINVAL)
            throw std::system_error(error, std::generic_category(), "iconv");
        char32_t c = text[pos];
        bool wellFormed = !IsHighSurrogate(c) && !IsLowSurrogate(c);
        size_t width = 1;
        if (IsHighSurrogate(c) && pos + 1 < text.size() && IsLowSurrogate(text[pos + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[pos + 1] - 0xDC00);
            wellFormed = true;
            width = 2;
        }
        AppendReplacement(extraBytes, defaultCharacter, cd, c, wellFormed, out, produced);
        pos += width;
    }
    out.resize(produced);
    return out;
}

}  // namespace pennaro
