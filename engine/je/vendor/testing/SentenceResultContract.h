#pragma once
// The contract of a sentence result: what the engine relies on when it reads
// one. Every translator test runs its results through CheckSentenceResult.
//  - The source words are contiguous and in order and cover the whole source
//    sentence in its full-width form: each word's characters are all matched
//    by the covering walk at the word's position, with nothing skipped (a
//    character the source lacks would make the word swallow the rest).
//  - The word arrays end where their end marks are (a source word with the
//    id 0xFFFFFFAF and no text; a target word without text), never earlier.
//  - The translation is the target words' texts one after the other.
//  - A target word points at a source word of the result by its id, or
//    carries 0 (a word the translator added, which no source word has).
//  - A dictionary tag named in a target word's dictionary information, in
//    parentheses, is in the result's tag table (ASCII letters without case).
//  - A source word's part-of-speech label is empty or one the label table
//    knows: any other reads as "MiscOther".
#include <string>
#include <vector>

#include "engine/je/vendor/VendorLibrary.h"

namespace pennaro::je::testing {

// The broken invariants, one text each; empty when the result keeps them.
// A result without a source sentence (the end of the text) has none.
std::vector<std::string> CheckSentenceResult(const VendorSentenceResult& result);

}  // namespace pennaro::je::testing
