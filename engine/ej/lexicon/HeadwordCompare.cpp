/*
 * Orders headwords held as Shift-JIS bytes. CompareHeadwords walks both strings in step and tracks
 * whether the next byte is a trail byte; PrefixCompare runs it on both strings cut to n bytes.
 */
#include "engine/ej/lexicon/HeadwordCompare.h"

#include <algorithm>

namespace pennaro {
namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

unsigned char FoldCapital(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

}  // namespace

int CompareHeadwords(std::string_view a, std::string_view b) {
    bool trail = false;
    for (std::size_t i = 0;; ++i) {
        if (i == a.size()) return i == b.size() ? 0 : -1;
        if (i == b.size()) return 1;
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        // A trail byte stays as it is: 0x83 0x41 and 0x83 0x61 are two different characters,
        // though 0x41 and 0x61 alone are A and a.
        if (!trail) {
            ca = FoldCapital(ca);
            cb = FoldCapital(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        // Both bytes are equal here, so testing one is enough. A byte that was itself a trail
        // never counts as a lead, even at 0x83.
        trail = !trail && IsLeadByte(ca);
    }
}

int PrefixCompare(std::string_view a, std::string_view b, std::size_t n) {
    return CompareHeadwords(a.substr(0, std::min(n, a.size())), b.substr(0, std::min(n, b.size())));
}

}  // namespace pennaro
