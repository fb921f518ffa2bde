#include "engine/je/sentences/JapaneseEOSLexer.h"

namespace pennaro::je {
namespace {

constexpr int kLineFeed = 0x000A;

struct Candidate {
    std::size_t length = 0;
    int rule = 0;
    bool ends = false;
};

// The index (0, 1, 2, 3) of a closing mark in the rules' order.
int ClosingIndex(int c) {
    switch (c) {
        case 0x300D: return 0;  // 」
        case 0xFF09: return 1;  // ）
        case 0xFF5D: return 2;  // ｝
        case 0xFF3D: return 3;  // ］
        default: return -1;
    }
}

int FinalIndex(int c) {
    switch (c) {
        case 0x3002: return 0;  // 。
        case 0xFF1F: return 1;  // ？
        case 0xFF01: return 2;  // ！
        default: return -1;
    }
}

int SpaceIndex(int c) { return c == 0x0020 ? 0 : c == 0x3000 ? 1 : -1; }

}  // namespace

bool IsFinalMark(int c) { return FinalIndex(c) >= 0; }
bool IsClosingMark(int c) { return ClosingIndex(c) >= 0; }
bool IsRuleSpace(int c) { return SpaceIndex(c) >= 0; }
bool IsShape(int c) { return c >= 0x25A0 && c <= 0x25FF; }

int JapaneseEOSLexer::Scan(bool& endsSentence) {
    endsSentence = false;
    const int c0 = CharAt(0);
    if (c0 < 0) return 0;
    // The catch-all: one character, no end (59 or 61).
    Candidate best{1, endAtNewlines_ ? 59 : 61, false};
    const auto offer = [&best](std::size_t length, int rule, bool ends) {
        if (length > best.length || (length == best.length && rule < best.rule)) best = {length, rule, ends};
    };
    const int c1 = CharAt(1);
    if (const int f = FinalIndex(c0); f >= 0) {
        // Per final mark: for each closing mark "F C U+0020", "F C U+3000",
        // "F C"; then "F" alone.
        const int base = 1 + 13 * f;
        offer(1, base + 12, true);
        if (const int k = ClosingIndex(c1); k >= 0) {
            offer(2, base + 3 * k + 2, true);
            if (const int s = SpaceIndex(CharAt(2)); s >= 0) offer(3, base + 3 * k + s, true);
        }
    } else if (const int k = ClosingIndex(c0); k >= 0) {
        if (const int s = SpaceIndex(c1); s >= 0) offer(2, 40 + 2 * k + s, true);
        if (c1 == kLineFeed) {
            if (endAtNewlines_) {
                std::size_t n = 1;
                while (CharAt(n) == kLineFeed) ++n;
                if (const int s = SpaceIndex(CharAt(n)); s >= 0) offer(n + 1, 48 + 2 * k + s, true);
            } else if (const int s = SpaceIndex(CharAt(2)); s >= 0) {
                offer(3, 48 + 2 * k + s, true);
            }
        }
    } else if (IsShape(c0)) {
        offer(1, 56, true);
    } else if (c0 == kLineFeed) {
        if (endAtNewlines_) {
            std::size_t n = 1;
            while (CharAt(n) == kLineFeed) ++n;
            if (n >= 2) offer(n, 57, true);
            offer(1, 58, false);
        } else {
            if (c1 == '-' && CharAt(2) == ' ') offer(3, 57, true);
            offer(1, 60, false);
        }
    } else if (c0 == ' ' && !endAtNewlines_ && c1 == '-') {
        const int c2 = CharAt(2);
        if (c2 == kLineFeed) offer(3, 58, true);
        if (c2 == ' ') offer(3, 59, true);
    }
    Accept(best.length);
    endsSentence = best.ends;
    return best.rule;
}

}  // namespace pennaro::je
