#pragma once
// The Japanese output string of a transferred tree. Each node's Japanese text
// (romaji with literal brace groups) is turned into kana and appended in tree
// order; proper nouns and untranslated segments get their English words, in
// parentheses when Japanese is written too. Every node's output start and end
// record the byte range of the output it produced.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ej/core/AnalysisToken.h"

namespace pennaro {

struct ParseTreeNode;

// properNounMode
// The only translation of the article "the"; dropped unless articles are shown.
inline constexpr std::string_view kArticleTheText = "sono";

inline constexpr std::int32_t kProperNounsEnglish = 11;
inline constexpr std::int32_t kProperNounsJapanese = 12;
inline constexpr std::int32_t kProperNounsBoth = 13;

// Output offsets are 16-bit signed numbers in the tree: a longer output
// cannot be aligned.
inline constexpr std::size_t kMaxOutputBytes = 0x7FFF;

struct OutputOptions {
    std::int32_t properNounMode = kProperNounsJapanese;
    bool showArts = false;
    // Switch byte 10: no space between ASCII and Japanese text.
    bool noSpace = false;
};

// The output in code page 932, or nothing when it would outgrow
// kMaxOutputBytes (the sentence is then given up; the node ranges written so
// far are meaningless). Appends "RAWCAPSEQ" nodes under the nodes whose
// English words it writes.
std::optional<std::string> BuildOutputString(ParseTreeNode* root, const OutputOptions& options,
                                             const std::vector<AnalysisToken>& tokens);

}  // namespace pennaro
