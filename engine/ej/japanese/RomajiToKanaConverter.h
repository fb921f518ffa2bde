#pragma once
// The romaji notation to kana.
//
// Syllables are spelled as in the digraph table (si, tu, sya ...); "N" is ん,
// "Q" is っ, capital vowels are small vowels. A hyphen marks a morpheme
// boundary and produces nothing, except that it makes a split "w-o" read as お
// (kaw-ou gives かおう). Spaces produce nothing. "{...}" is copied literally
// without its braces, unless it is an internal token ("zxj..."), which is
// dropped. Other ASCII bytes end the syllable and are copied; characters from
// 0x80 up are copied whole.
#include <array>
#include <string>
#include <string_view>

namespace pennaro {

// The state of one conversion: Reset, then any mix of Convert and Append, then
// read Output. Append applies the output rules (spacing around brackets,
// internal tokens refused, "∥" never doubled).
class RomajiToKanaConverter {
  public:
    void Reset(bool skipLeadingSpaces);

    // Converts and appends a romaji text; returns the output count. A syllable
    // still incomplete at the end stays pending for the next call.
    int Convert(std::string_view romaji);
    // Appends text that needs no conversion; returns the output count.
    int Append(std::string_view piece);
    int AppendBytes(std::string_view text, std::size_t n) { return Append(text.substr(0, n)); }
    // Turns the pending letters into kana (or leaves them as letters when they
    // spell no syllable) and appends them; returns the new pending count, 0.
    int FlushSyllable(bool hyphenSeen);
    // The pending letters when one or none is pending; empty when two are.
    std::string PendingTail() const;

    const std::string& Output() const { return output_; }
    // Bytes appended, less the spaces removed before closing brackets.
    int OutputCount() const { return count_; }

  private:
    void AcceptPiece(std::string_view piece);

    std::string output_;
    int count_ = 0;
    bool lastPieceWasBar_ = false;
    std::array<char, 4> pending_{};
    int pendingCount_ = 0;
    bool skipLeadingSpaces_ = false;
    bool lastWasOpeningBracket_ = false;
};

// Kana form of a romaji text; with appendTail the unfinished syllable left at
// the end (PendingTail) is added as it stands.
std::string RomajiToKana(std::string_view text, bool appendTail);
inline std::string RomajiToKanaString(std::string_view text, bool appendTail) {
    return RomajiToKana(text, appendTail);
}

}  // namespace pennaro
