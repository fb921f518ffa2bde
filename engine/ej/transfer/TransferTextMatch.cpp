/*
 * Compares and rewrites code page 932 texts for the transfer rules. A wildcard pattern is decoded
 * into pieces, matched by backtracking, and the stretches its wildcards covered can then be put
 * into a template by ExpandTemplate. Those captures are views into the matched text, which must
 * stay alive and unchanged until the template is expanded. Wildcards and templates advance by
 * whole characters, because the second byte of a two-byte character can have the value of a
 * backslash or a letter.
 */
#include "engine/ej/transfer/TransferTextMatch.h"

#include "engine/ej/japanese/Cp932Text.h"

namespace pennaro {
namespace {

char Fold(char c, bool foldCase) {
    return foldCase && c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool EqualBytes(std::string_view a, std::string_view b, bool foldCase) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i], foldCase) != Fold(b[i], foldCase)) return false;
    return true;
}

bool IsLowerAscii(char c) { return c >= 'a' && c <= 'z'; }

// Shared by the slot test and the slot overwrite: what accepts anything in a test changes nothing
// in an overwrite.
bool IsAnyCharacter(char c) {
    return c == '&' || c == '*' || c == '@' || c == 'X' || c == 'Y' || c == 'Z';
}

// The two arguments are not interchangeable. Pattern X accepts slot N but pattern N refuses slot
// X, and although C accepts both P and S, P and S do not accept each other.
bool SlotCharacterAgrees(char pattern, char slot) {
    if (IsAnyCharacter(pattern)) return true;
    switch (pattern) {
        case 'C': return slot == 'C' || slot == 'P' || slot == 'S';
        case 'P': return slot == 'P' || slot == 'C';
        case 'S': return slot == 'S' || slot == 'C';
        default: return slot == pattern;
    }
}

bool IsListSeparator(char c) { return c == ' ' || c == ',' || c == '-'; }

// Pattern element of a wildcard pattern, decoded once.
struct WildcardPiece {
    enum Kind { Literal, AnyRun, AnyOne } kind;
    std::string_view literal;
};

// Gives one piece per character or wildcard. The literals are views into the pattern, which must
// outlive them.
std::vector<WildcardPiece> DecodeWildcard(std::string_view pattern) {
    std::vector<WildcardPiece> pieces;
    for (size_t pos = 0; pos < pattern.size();) {
        char c = pattern[pos];
        if (c == '*' || c == '?') {
            pieces.push_back({c == '*' ? WildcardPiece::AnyRun : WildcardPiece::AnyOne, {}});
            ++pos;
            continue;
        }
        // A backslash at the very end has nothing to escape and stands for itself.
        if (c == '\\' && pos + 1 < pattern.size()) ++pos;
        size_t len = CharacterLengthAt(pattern, pos);
        pieces.push_back({WildcardPiece::Literal, pattern.substr(pos, len)});
        pos += len;
    }
    return pieces;
}

// Backtracking over the pieces; `spans` receives the byte ranges of the
// wildcards on success.
bool MatchPieces(const std::vector<WildcardPiece>& pieces, size_t p, std::string_view text,
                 size_t pos, std::vector<std::string_view>& spans) {
    // The pieces must use up the whole text; a match of its beginning is not enough.
    if (p == pieces.size()) return pos == text.size();
    const WildcardPiece& piece = pieces[p];
    switch (piece.kind) {
        case WildcardPiece::Literal:
            // The length is compared as well, so that a one-byte literal cannot match half of a
            // two-byte character.
            if (pos >= text.size() || CharacterLengthAt(text, pos) != piece.literal.size() ||
                text.substr(pos, piece.literal.size()) != piece.literal)
                return false;
            return MatchPieces(pieces, p + 1, text, pos + piece.literal.size(), spans);
        case WildcardPiece::AnyOne: {
            if (pos >= text.size()) return false;
            size_t len = CharacterLengthAt(text, pos);
            spans.push_back(text.substr(pos, len));
            if (MatchPieces(pieces, p + 1, text, pos + len, spans)) return true;
            // Takes back the span of a failed attempt, so the list holds only the wildcards on the
            // current path.
            spans.pop_back();
            return false;
        }
        // For "a*b" on "abab" the empty run fails because text is left over after the first b, the
        // run "b" fails because an a follows, and "ba" succeeds and becomes the capture.
        case WildcardPiece::AnyRun: {
            // Shortest run first, growing by whole characters.
            for (size_t end = pos;; end += CharacterLengthAt(text, end)) {
                spans.push_back(text.substr(pos, end - pos));
                if (MatchPieces(pieces, p + 1, text, end, spans)) return true;
                spans.pop_back();
                // Tested after the attempt, so a run reaching the end of the text is tried too.
                if (end >= text.size()) return false;
            }
        }
    }
    return false;
}

}  // namespace

bool NameMatches(std::string_view name, std::string_view pattern, bool foldCase) {
    if (pattern == "*") return true;
    if (!pattern.empty() && pattern[0] == '*') {
        std::string_view rest = pattern.substr(1);
        if (rest.size() > name.size()) return false;
        // The character boundary where what is left of the name is as long as rest.
        size_t pos = 0;
        while (name.size() - pos > rest.size()) pos += CharacterLengthAt(name, pos);
        // If the boundary would fall inside a character, pos has jumped past it and the sizes
        // differ: a one-byte rest never matches the second byte of a two-byte name.
        return name.size() - pos == rest.size() && EqualBytes(name.substr(pos), rest, foldCase);
    }
    for (size_t i = 0;; ++i) {
        // Tested before the ends, so "ab*" also matches the name "ab". Without the star, "ab" does
        // not match "abc".
        if (i < pattern.size() && pattern[i] == '*') return true;
        if (i == pattern.size() || i == name.size()) return i == pattern.size() && i == name.size();
        if (Fold(pattern[i], foldCase) != Fold(name[i], foldCase)) return false;
    }
}

bool WordSlotAgrees(std::string_view slot, std::string_view pattern) {
    // A leading '-' is not a letter, so such a pattern is read as a negated list only when the
    // slot begins with a lower-case letter.
    const bool listed =
        (!pattern.empty() && IsLowerAscii(pattern[0])) || (!slot.empty() && IsLowerAscii(slot[0]));
    if (!listed) {
        // A shorter pattern tests only the beginning: "CX" agrees with "PQR", and the R is not
        // looked at.
        if (pattern.size() > slot.size()) return false;
        for (size_t i = 0; i < pattern.size(); ++i)
            if (!SlotCharacterAgrees(pattern[i], slot[i])) return false;
        return true;
    }
    bool negated = !pattern.empty() && pattern[0] == '-';
    if (negated) pattern.remove_prefix(1);
    bool found = false;
    // Empty words between neighbouring separators are skipped, so "a, b" lists just a and b.
    for (size_t pos = 0; pos <= pattern.size();) {
        size_t end = pos;
        while (end < pattern.size() && !IsListSeparator(pattern[end])) ++end;
        if (end > pos && pattern.substr(pos, end - pos) == slot) found = true;
        pos = end + 1;
    }
    // With "-abc,de" the slot "de" is found and therefore refused, while "fg" agrees.
    return found != negated;
}

// The slot must be zero-terminated and keeps its length: "NXA" over "PQ" gives "NQ", as the X
// keeps the Q and the terminator stops the A.
void OverwriteWordSlot(char* slot, std::string_view text) {
    for (size_t i = 0; i < text.size() && slot[i] != '\0'; ++i)
        if (!IsAnyCharacter(text[i])) slot[i] = text[i];
}

bool WildcardMatches(std::string_view text, std::string_view pattern,
                     std::vector<std::string_view>* captures) {
    std::vector<std::string_view> spans;
    if (!MatchPieces(DecodeWildcard(pattern), 0, text, 0, spans)) return false;
    // Replaced only on a match; after a failure the caller's list is as it was.
    if (captures) *captures = std::move(spans);
    return true;
}

std::string ExpandTemplate(std::string_view templ, const std::vector<std::string_view>& captures) {
    std::string out;
    for (size_t pos = 0; pos < templ.size();) {
        if (templ[pos] == '\\' && pos + 1 < templ.size()) {
            char c = templ[pos + 1];
            if (c >= '1' && c <= '9') {
                size_t n = size_t(c - '1');
                // A number without a capture is still consumed and leaves nothing behind. With
                // captures a and b, "\2-\1" gives "b-a".
                if (n < captures.size()) out += captures[n];
                pos += 2;
                continue;
            }
            ++pos;
        }
        size_t len = CharacterLengthAt(templ, pos);
        out += templ.substr(pos, len);
        pos += len;
    }
    return out;
}

}  // namespace pennaro
