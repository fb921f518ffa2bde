/*
 * Turns romaji notation into kana in one pass over the bytes. Letters gather in pending_ until
 * they can form a syllable, which FlushSyllable looks up in the digraph table. Converted kana and
 * copied text both go through Append and then AcceptPiece, which judge a piece by the flags the
 * piece before it left, so pieces must arrive in reading order. Pending letters outlive a call of
 * Convert; Reset clears them for a new text.
 */
#include "engine/ej/japanese/RomajiToKanaConverter.h"

#include "engine/ej/japanese/Cp932Text.h"
#include "engine/common/KanaRomajiRows.h"
#include "engine/ej/japanese/RomajiMarkup.h"

namespace pennaro {

namespace {

constexpr std::string_view kDoubleBar = "\x81\x61";  // ∥

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Consonants that wait for more letters before their syllable is complete.
bool IsWaitingConsonant(char c) {
    // Lower case only: N, Q and the capital vowels are whole syllables and must flush at once.
    return std::string_view("kgsztdnhbpmrwy").find(c) != std::string_view::npos;
}

std::string_view SkipAsciiSpace(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsAsciiSpace(text[pos])) ++pos;
    return text.substr(pos);
}

}  // namespace

void RomajiToKanaConverter::Reset(bool skipLeadingSpaces) {
    output_.clear();
    count_ = 0;
    lastPieceWasBar_ = false;
    pending_.fill('\0');
    pendingCount_ = 0;
    skipLeadingSpaces_ = skipLeadingSpaces;
    lastWasOpeningBracket_ = false;
}

int RomajiToKanaConverter::Convert(std::string_view text) {
    // Belongs to the syllable now pending, so a flush clears it. Being local, it does not carry
    // over to the next call.
    bool hyphenSeen = false;
    auto flush = [&] {
        FlushSyllable(hyphenSeen);
        hyphenSeen = false;
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos];
        if (static_cast<unsigned char>(c) >= 0x80) {
            flush();
            std::size_t len = CharacterLengthAt(text, pos);
            AppendBytes(text.substr(pos), len);
            pos += len;
        } else if (c == '-') {
            // A hyphen counts only inside a syllable: kaw-o reads かお, while ka-wo keeps its を
            // because the w comes after the hyphen.
            if (pendingCount_ > 0) hyphenSeen = true;
            ++pos;
        } else if (c == ' ') {
            ++pos;
        } else if (c == '{' && text.find('}', pos + 1) != std::string_view::npos) {
            std::size_t start = pos + 1;
            std::size_t close = FindCharacter(text.substr(start), "}");
            // The only "}" is the second byte of a character: nothing after it can
            // be read reliably, so the conversion stops here.
            if (close == std::string_view::npos) return count_;
            std::string_view group = text.substr(start, close);
            if (!IsInternalToken(group)) {
                for (std::size_t g = 0; g < group.size();) {
                    std::size_t len = CharacterLengthAt(group, g);
                    // A space travels with the character after it. Append then sees " )" as a
                    // piece that does not begin with a bracket and keeps the space; sent alone,
                    // the space would be removed before the bracket.
                    if (group[g] == ' ' && g + 1 < group.size())
                        len = 1 + CharacterLengthAt(group, g + 1);
                    AppendBytes(group.substr(g), len);
                    g += len;
                }
            }
            pos = start + close + 1;
        } else if (!IsAsciiLetter(c)) {
            flush();
            AppendBytes(text.substr(pos), 1);
            ++pos;
        } else {
            pending_[pendingCount_++] = c;
            // For sya the flush comes at the a. A third letter flushes whether or not it completes
            // a syllable, so pending_ is not written past index 2.
            if (!IsWaitingConsonant(c) || pendingCount_ == 3) flush();
            ++pos;
        }
    }
    return count_;
}

int RomajiToKanaConverter::FlushSyllable(bool hyphenSeen) {
    if (pendingCount_ == 0) return 0;
    std::string_view letters(pending_.data(), static_cast<std::size_t>(pendingCount_));
    // A stem ending in w followed by an ending in o (kaw-ou) reads お, not を.
    if (hyphenSeen && letters == "wo") letters = "o";
    std::string_view piece = letters;
    for (const auto& row : KanaDigraphRomajiTable) {
        if (row.romaji == letters) {
            piece = row.kana;
            break;
        }
    }
    std::string copy(piece);  // the letters live in pending_, which is cleared next
    pending_.fill('\0');
    pendingCount_ = 0;
    Append(copy);
    return 0;
}

std::string RomajiToKanaConverter::PendingTail() const {
    if (pendingCount_ > 1) return {};
    return std::string(pending_.data(), static_cast<std::size_t>(pendingCount_));
}

int RomajiToKanaConverter::Append(std::string_view piece) {
    if (output_.empty() && skipLeadingSpaces_) piece = SkipAsciiSpace(piece);
    // A piece of spaces alone becomes empty here; AcceptPiece then leaves the flag set, so spaces
    // in the next piece go too.
    if (lastWasOpeningBracket_) {
        std::string_view rest = SkipAsciiSpace(piece);
        if (!StartsWithClosingBracket(rest)) piece = rest;
    }
    if (StartsWithClosingBracket(piece)) {
        // count_ falls with each space removed and so stays equal to output_.size().
        while (!output_.empty() && output_.back() == ' ') {
            output_.pop_back();
            --count_;
        }
    }
    AcceptPiece(piece);
    return count_;
}

void RomajiToKanaConverter::AcceptPiece(std::string_view piece) {
    // Returning before the flags change makes a dropped piece invisible: two bars with an internal
    // token between them still give one.
    if (piece.empty() || IsInternalToken(piece)) return;
    bool isBar = piece == kDoubleBar;
    if (isBar && lastPieceWasBar_) return;
    lastPieceWasBar_ = isBar;
    output_ += piece;
    count_ += static_cast<int>(piece.size());
    lastWasOpeningBracket_ =
        StartsWithOpeningBracket(piece.substr(StartOfLastCharacter(piece, piece.size())));
}

std::string RomajiToKana(std::string_view text, bool appendTail) {
    RomajiToKanaConverter converter;
    converter.Reset(false);
    converter.Convert(text);
    std::string out = converter.Output();
    // With the tail, kak gives かk, without it か. The tail is joined directly, past the rules of
    // Append.
    if (appendTail) out += converter.PendingTail();
    return out;
}

}  // namespace pennaro
