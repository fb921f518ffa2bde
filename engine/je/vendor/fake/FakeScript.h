#pragma once
// What a script tells the fake library to answer (see FakeVendorControl.h).
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pennaro::je::fake {

struct CannedSourceWord {
    std::uint32_t id = 0;
    std::string text;
    std::int32_t value = 0;
    std::string label;
};

struct CannedTargetWord {
    std::uint32_t sourceId = 0;
    std::string text;
    std::string dictionaryInformation;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
};

struct CannedSentence {
    std::string source;
    std::string translation;
    std::int32_t exactMemoryMatch = 0;
    std::int32_t memorySimilarity = 0;
    std::string similarSource;
    std::string similarTarget;
    std::vector<CannedSourceWord> sourceWords;
    std::vector<CannedTargetWord> targetWords;
    std::vector<std::pair<std::string, std::string>> tags;  // tag, dictionary name
};

struct CannedCandidate {
    std::string text;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::string dictionaryInformation;
};

// A row of mt_dic_show_ex: its translations, each with its dictionary code.
struct CannedDictionaryRow {
    std::string headword;
    std::string partOfSpeech;
    std::vector<std::pair<std::string, std::string>> translations;  // text, code
};

struct FakeScript {
    std::map<long, int> failures;  // call number (from 1) -> code
    std::optional<std::string> firstSentence;
    std::deque<CannedSentence> sentences;
    std::map<std::uint32_t, std::vector<CannedCandidate>> candidates;
    std::map<std::string, std::vector<std::string>> possibleValues;
    std::vector<CannedDictionaryRow> dictionaryRows;       // every mt_dic_show_ex answers them all
    std::map<std::string, std::string> entryListings;      // mt_dic2_show, by headword
    std::map<std::string, std::vector<std::string>> partOfSpeechCandidates;  // by word
    std::string logFile;
};

// Adds the script's commands to `script`, with `callsSoFar` added to the
// call numbers of its failures. 0, or the number of the first bad line.
int ReadFakeScript(const std::string& text, long callsSoFar, FakeScript& script);

}  // namespace pennaro::je::fake
