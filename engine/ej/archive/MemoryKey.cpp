/*
 * Turns code page 932 sentences into lookup keys and numbers the bits of such keys from either
 * end. Normalising rewrites the string in place, while KeyBit and CriticalBit just read their
 * keys. Those two share one bit order per direction and the same zero padding, so at the index
 * CriticalBit returns, KeyBit gives different values for the two keys.
 */
#include "engine/ej/archive/MemoryKey.h"

#include <bit>

#include "platform/text/ShiftJis.h"

namespace pennaro {
namespace {

// The C locale's white space, tested without the process locale.
bool IsAsciiSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

unsigned char ByteAt(std::string_view key, uint64_t index) {
    return index < key.size() ? static_cast<unsigned char>(key[index]) : 0;
}

}  // namespace

bool StartsWithIdeographicSpace(std::string_view text) {
    return text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0x81 &&
           static_cast<unsigned char>(text[1]) == 0x40;
}

void NormalizeMemoryKey(std::string& text, bool upperCase, bool* leadingSpace,
                        bool* trailingSpace) {
    bool leading = false;
    bool trailing = false;
    // Starting inside a run makes leading white space write nothing. No step writes more bytes
    // than it reads, so write never passes read and the string can be its own output.
    bool inSpaceRun = true;
    bool seenOther = false;
    size_t write = 0;
    size_t read = 0;
    const size_t length = text.size();
    while (read < length) {
        const auto c = static_cast<unsigned char>(text[read]);
        const bool doubleByte = IsDBCSLeadByte(c) && read + 1 < length;
        const bool ideographicSpace =
            doubleByte && StartsWithIdeographicSpace(std::string_view(text).substr(read));
        if ((c < 0x80 && IsAsciiSpace(c)) || ideographicSpace) {
            if (!inSpaceRun) text[write++] = ' ';
            inSpaceRun = true;
            if (!seenOther) leading = true;
            read += ideographicSpace ? 2 : 1;
            continue;
        }
        inSpaceRun = false;
        seenOther = true;
        if (doubleByte) {
            text[write++] = text[read++];
            text[write++] = text[read++];
        } else {
            text[write++] = (upperCase && c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A')
                                                                : static_cast<char>(c);
            ++read;
        }
    }
    // A run after other text was written as one space, so one step back drops it: " ab  c "
    // becomes "ab c" with both flags set. A text of white space alone has written nothing and
    // leaves trailing false.
    if (write > 0 && text[write - 1] == ' ' && inSpaceRun) {
        --write;
        trailing = true;
    }
    text.resize(write);
    if (leadingSpace) *leadingSpace = leading;
    if (trailingSpace) *trailingSpace = trailing;
}

void NormalizeMemoryKeyText(std::string& text, bool upperCase) {
    NormalizeMemoryKey(text, upperCase, nullptr, nullptr);
}

int KeyBit(std::string_view key, uint64_t bit, bool forward) {
    const uint64_t byte = bit / 8;
    if (byte >= key.size()) return 0;
    // Bit 9 is in byte 1 at shift 6 here; backward it is in the last byte but one at shift 1.
    if (forward) return ByteAt(key, byte) >> (7 - bit % 8) & 1;
    return ByteAt(key, key.size() - 1 - byte) >> (bit % 8) & 1;
}

std::optional<uint64_t> CriticalBit(std::string_view a, std::string_view b, bool forward) {
    const uint64_t longest = a.size() > b.size() ? a.size() : b.size();
    for (uint64_t i = 0; i < longest; ++i) {
        unsigned char x, y;
        if (forward) {
            x = ByteAt(a, i);
            y = ByteAt(b, i);
        } else {
            x = i < a.size() ? ByteAt(a, a.size() - 1 - i) : 0;
            y = i < b.size() ? ByteAt(b, b.size() - 1 - i) : 0;
        }
        const unsigned difference = x ^ y;
        if (difference == 0) continue;
        // The cast makes countl_zero count within 8 bits instead of 32. 0x41 and 0x43 differ by
        // 0x02, which gives 6 forward and 1 backward.
        const int within = forward ? std::countl_zero(static_cast<unsigned char>(difference))
                                   : std::countr_zero(difference);
        return i * 8 + static_cast<uint64_t>(within);
    }
    return std::nullopt;
}

}  // namespace pennaro
