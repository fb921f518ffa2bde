#pragma once
// Runs a text through the word tokenizer after handing it over in pieces of
// a given size, as a producer upstream may cut it anywhere.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace pennaro {

// (token type, token text) for every token up to the end of the text.
// Scanner errors propagate.
std::vector<std::pair<unsigned, std::u16string>> TokenizeInPieces(const std::u16string& text,
                                                                  std::size_t piece);

}  // namespace pennaro
