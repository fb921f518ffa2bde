/*
 * Compares code page 932 text byte by byte, folding ASCII case except in the second byte of a
 * double-byte character. Four of the loops carry a flag, set after an equal lead byte, that makes
 * the next byte compare exactly; the length-based equality loop steps over two bytes at once
 * instead. The ordering functions return a difference of small letters, while the capital-folding
 * ones change only the first argument, so swapping their arguments can change the answer.
 */
#include "engine/ej/strings/NarrowCompare.h"

#include <cstring>

#include "platform/text/ShiftJis.h"
#include "platform/text/WideCharClass.h"

namespace pennaro {

namespace {

unsigned char Byte(const char* p) { return static_cast<unsigned char>(*p); }

// Shared by the two public forms, which differ only in how they measure B. Equal lengths are
// settled first, so one index is valid in both texts.
bool EqualsFoldingCapitals(const char* a, std::size_t aLength, const char* b,
                           std::size_t bLength) {
    if (aLength != bLength) return false;
    for (std::size_t i = 0; i < aLength;) {
        unsigned char x = Byte(a + i);
        // A lead byte that is the last byte has no partner and falls through to the single-byte
        // test.
        if (IsDBCSLeadByte(x) && i + 1 < aLength) {
            if (x != Byte(b + i) || a[i + 1] != b[i + 1]) return false;
            i += 2;
            continue;
        }
        unsigned char y = Byte(b + i);
        if (x != y && !(x >= 'A' && x <= 'Z' && ToAsciiLower(x) == y)) return false;
        ++i;
    }
    return true;
}

}  // namespace

int CompareRangesIgnoringAsciiCase(const char* aBegin, const char* aEnd, const char* bBegin,
                                   const char* bEnd) {
    // True while the next byte is the second half of a character whose first half was equal in
    // both ranges.
    bool trail = false;
    for (;; ++aBegin, ++bBegin) {
        if (aBegin == aEnd) return bBegin == bEnd ? 0 : -1;
        if (bBegin == bEnd) return 1;
        unsigned char x = Byte(aBegin), y = Byte(bBegin);
        if (x == y) {
            // Without the test of the old flag, the second 0x81 of 0x81 0x81 would count as a lead
            // byte and the following A would no longer match a.
            trail = !trail && IsDBCSLeadByte(x);
            continue;
        }
        if (trail) return x - y;
        int difference = ToAsciiLower(x) - ToAsciiLower(y);
        if (difference != 0) return difference;
    }
}

int CompareIgnoringAsciiCaseN(const char* a, const char* b, std::size_t n) {
    bool trail = false;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = Byte(a + i), y = Byte(b + i);
        // Reached only while all earlier bytes matched; gives 0 when B ends here too.
        if (x == 0) return -static_cast<int>(y);
        if (x == y) {
            // Reading a[i + 1] stays inside the text because a[i] is not zero, so at worst it is
            // the terminator.
            trail = !trail && IsDBCSLeadByte(x) && a[i + 1] != 0;
            continue;
        }
        if (trail) return x - y;
        int difference = ToAsciiLower(x) - ToAsciiLower(y);
        if (difference != 0) return difference;
    }
    return 0;
}

bool EqualsIgnoringAsciiCase(const char* a, const char* b) {
    std::size_t length = std::strlen(a);
    if (length != std::strlen(b)) return false;
    bool trail = false;
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char x = Byte(a + i), y = Byte(b + i);
        if (x == y) {
            trail = !trail && IsDBCSLeadByte(x) && i + 1 < length;
            continue;
        }
        // A trail byte in the range of the ASCII letters is not a letter.
        if (trail || ToAsciiUpper(x) != ToAsciiUpper(y)) return false;
    }
    return true;
}

bool EqualsFoldingCapitals(const char* a, const char* b) {
    return EqualsFoldingCapitals(a, std::strlen(a), b, std::strlen(b));
}

bool EqualsFoldingCapitalsString(const char* a, const std::string& b) {
    return EqualsFoldingCapitals(a, std::strlen(a), b.data(), b.size());
}

bool FirstWordEqualsFoldingCapitals(const char* a, const char* b) {
    bool trail = false;
    for (std::size_t i = 0;; ++i) {
        unsigned char x = Byte(a + i), y = Byte(b + i);
        bool aEnded = x == 0 || IsAsciiSpace(x);
        bool bEnded = y == 0 || IsAsciiSpace(y);
        if (aEnded || bEnded) return aEnded && bEnded;
        // Only A's byte is folded, so a capital in B never matches: Apple against apple is true,
        // apple against Apple is false.
        if ((trail ? x : ToAsciiLower(x)) != y) return false;
        trail = !trail && IsDBCSLeadByte(x);
    }
}

}  // namespace pennaro
