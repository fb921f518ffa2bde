#pragma once
// The Japanese text a word of the parse tree takes: the translation of the
// chosen sense, the English word itself where the sense says so, a form
// made up from the headword where the sense has no translation, or the
// source words of a segment the parser could not analyse.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

// Form indexes of the texts made here.
inline constexpr std::int32_t kFormAdverb = 49;        // "-ni"
inline constexpr std::int32_t kFormNoun = 134;
inline constexpr std::int32_t kFormAdjectiveNa = 136;
inline constexpr std::int32_t kFormVerbSu = 194;       // "su-"

// Suffixes of the texts made for untranslated words: a verb's, an
// adverb's, and an adverb segment's.
inline constexpr std::string_view kUntranslatedVerbSuffix = "su-";
inline constexpr std::string_view kUntranslatedAdverbSuffix = "-ni";
inline constexpr std::string_view kAdverbSegmentSuffix = "ni";

// A target beginning with this stands for the English word itself.
inline constexpr std::string_view kSurfaceFormMarker = "zxqUSE_SURFACE_FORM";

struct LexicalText {
    std::string text;    // code page 932
    std::string second;  // the sense's phrase text, when present
    std::int32_t form = 0;
};

// "{" + surface + "}" + rest, with a space before the closing brace when the
// surface is single-byte text and something follows.
std::string SurfaceFormText(std::string_view surface, std::string_view rest);

// The text of a sense for a word of the given category; `surface` is the
// surface text of the word's last token (for the surface-form marker).
LexicalText ChoiceText(const FinePOS_EX& finePOS, const Paraphrase_EX& paraphrase, int category,
                       std::string_view surface);

// A segment leaf of the given category takes its source words as its text;
// verbs get "su-", adverbs "ni", nouns the noun form (other forms stay).
void SetSegmentLeafText(std::string source, int category, std::string& text, std::int32_t& form);

// Whether the source words of a word are a stretched spelling that has
// de-elongated forms (surrounding braces ignored).
bool IsElongatedSpelling(std::string_view source);

}  // namespace pennaro
