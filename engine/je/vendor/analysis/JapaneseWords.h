#pragma once
// The words of a normalised sentence (see SentenceSplitter.h), from mecab's
// morphemes: each word is a piece of the sentence's code page 932 text, and
// the words one after the other are the sentence exactly. Numbers (digits
// with their commas and decimal points), runs of unknown katakana and Latin
// words are one word each; a pre-edit marker span is one word; blanks that
// mecab passes over are words of their own without a label.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pennaro::je {

struct JapaneseWord {
    std::string text;   // code page 932, part of the sentence
    std::string label;  // code page 932 part-of-speech label of the library (empty: none)
    // mecab's analysis (UTF-8 as mecab gives it; empty where it has none):
    std::string partOfSpeech;     // e.g. 動詞
    std::string subclass;         // e.g. 自立
    std::string detail;           // e.g. 助数詞
    std::string conjugationType;  // e.g. 一段
    std::string conjugationForm;  // e.g. 連用形
    std::string baseForm;
    std::string reading;
    bool unknown = false;  // not in mecab's dictionary
    bool markerSpan = false;
};

// One analysis at a time per analyzer; analyzers share one mecab model while
// any of them exists (the last one releases it), loaded from the dictionary
// folder the build found (never from a user's or the system's mecab
// resource file).
class JapaneseAnalyzer {
public:
    JapaneseAnalyzer();
    ~JapaneseAnalyzer();
    JapaneseAnalyzer(const JapaneseAnalyzer&) = delete;
    JapaneseAnalyzer& operator=(const JapaneseAnalyzer&) = delete;

    // Throws std::runtime_error when the dictionary cannot be loaded.
    std::vector<JapaneseWord> Words(std::string_view normalisedSentence);

    // Whether a one-row verb is the potential form of a five-row verb in
    // mecab's dictionary (読める of 読む, 書ける of 書く).
    bool IsPotentialForm(const JapaneseWord& verb);

private:
    struct Tagger;
    std::unique_ptr<Tagger> tagger_;
};

// The dictionary folder the analysis loads.
const std::string& MecabDictionaryFolder();

}  // namespace pennaro::je
