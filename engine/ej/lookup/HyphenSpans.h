#pragma once
// Hyphenated words ("x-ray") and numbers ("F-16") that the tokenizer marked
// as hyphen chains become spans of the sentence.
#include <string>

namespace pennaro {

class SentenceAnalysis;

// Appends a span of kind 1 (word) or 2 (number) for every closed chain whose
// first and last tokens begin with a letter or digit.
void FindHyphenSpans(SentenceAnalysis& sentence);

// "{" + the source text of tokens first .. last + "}" in code page 932.
std::string BracedSourceTextCp932(const SentenceAnalysis& sentence, std::size_t first,
                                  std::size_t last);

}  // namespace pennaro
