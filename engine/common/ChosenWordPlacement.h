#pragma once
// Putting a word a user chose among the alternates of a translated word into
// the translated sentence and its word alignment, as both engines' alternate
// words objects do (FancyGenerateChosenInflection): the ten alignment arrays
// the caller passes in and out, the entry that owns the word, and the
// replacement of the entry's first target span with the later spans moved.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/common/SentenceAlignment.h"
#include "platform/com/Unknown.h"

namespace pennaro {

// The caller's arrays in the order FancyGenerateChosenInflection takes them:
// the six source-side ones, then the four target-side ones.
using ChosenWordArrays = std::array<VARIANT*, kAlignmentArrayCount>;

// The position of the entry one of whose source spans holds `start`; throws
// E_INVALIDARG (an HRESULT) when none does or it has no target span.
std::size_t EntryOwningSource(const SentenceAlignment& alignment, std::uint32_t start);

// The text of the entry's first target span in `sentence`; throws
// E_INVALIDARG when the span lies outside the sentence.
std::u16string FirstTargetText(const SentenceAlignment& alignment, std::size_t entry, std::u16string_view sentence);

// Replaces the entry's first target span in `sentence` by `text`; the entry's
// target spans become that one span. Every other target span that starts
// after the replaced one moves by the change of length, never before the
// replaced span's start. Returns the new span.
TextSpan ReplaceFirstTargetSpan(SentenceAlignment& alignment, std::size_t entry, std::u16string& sentence,
                                std::u16string_view text);

// Removes the target spans of the other entries that overlap `span`.
void DropTargetSpansOverlapping(SentenceAlignment& alignment, std::size_t entry, TextSpan span);

// Writes the alignment into the caller's arrays and the sentence into the
// caller's string, freeing what they held; nothing changes when the new
// string cannot be made (E_OUTOFMEMORY).
HRESULT WriteChosenWordResult(const SentenceAlignment& alignment, std::u16string_view sentence,
                              const ChosenWordArrays& arrays, BSTR* translationSentence);

}  // namespace pennaro
