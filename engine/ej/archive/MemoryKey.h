#pragma once
// Keys of translation-memory archives: the normalisation of a code page 932
// sentence into its key, and the bit numbering of keys in the two tries.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

// True when `text` begins with the ideographic space (0x81 0x40).
bool StartsWithIdeographicSpace(std::string_view text);

// Normalises `text` in place: leading and trailing white space (ASCII white
// space and the ideographic space) dropped, every inner run of it made one
// ASCII space, single-byte letters upper-cased when `upperCase` is set.
// Double-byte characters are walked whole and copied unchanged, so a trail
// byte is never taken for a space or a letter; a lead byte at the very end
// stands alone. Reports whether white space was dropped at either end (a
// text of white space only reports leading space only).
// (The store of user dictionaries calls this NormalizeSentenceKey.)
void NormalizeMemoryKey(std::string& text, bool upperCase, bool* leadingSpace,
                        bool* trailingSpace);
void NormalizeMemoryKeyText(std::string& text, bool upperCase);

// Bit i of a key in the forward trie (most significant bit first, from the
// first byte) or in the backward trie (least significant bit first, from the
// last byte). A bit beyond the key is 0.
int KeyBit(std::string_view key, uint64_t bit, bool forward);

// The first bit index at which the two keys differ in the chosen order (the
// shorter key padded with zero bits); none for equal keys.
std::optional<uint64_t> CriticalBit(std::string_view a, std::string_view b, bool forward);

}  // namespace pennaro
