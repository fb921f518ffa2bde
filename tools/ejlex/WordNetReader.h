#pragma once
// Reader of the WordNet database files: the index and data files of the four
// parts of speech, the exception lists, verb frames and the usage examples
// quoted in the glosses.
#include <istream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pennaro {

enum class WordNetPos { Noun, Verb, Adjective, Adverb };

struct WordNetLemma {
    // Synsets of the lemma's senses, most frequent first, and their
    // lexicographer file numbers (known once the data file is read).
    std::vector<long> synsets;
    std::vector<int> lexFiles;
    // Verb frames (1 to 35) of any sense of the lemma.
    std::set<int> frames;
};

struct WordNetPart {
    std::unordered_map<std::string, WordNetLemma>
        lemmas;  // lemma as written in the index ("_" for a space)
    // Inflected form -> base forms, from the part's exception list.
    std::vector<std::pair<std::string, std::string>> exceptions;
};

class WordNet {
  public:
    // Reads the files of one part of speech. Read the index and the data
    // file of a part, then call Finish.
    void ReadIndex(WordNetPos pos, std::istream& index);
    void ReadData(WordNetPos pos, std::istream& data);
    void ReadExceptions(WordNetPos pos, std::istream& exc);
    // Reads the sense-tag counts (cntlist.rev: "lemma%ss_type:... sense count"):
    // how often the senses of a lemma were met in tagged running text.
    void ReadSenseCounts(std::istream& counts);
    // Reads every file found in a WordNet folder; false when the index files
    // are missing.
    bool ReadFolder(const std::string& folder);
    // Fills the lemmas' lexicographer files from the data read.
    void Finish();

    const WordNetPart& Part(WordNetPos pos) const { return parts_[static_cast<int>(pos)]; }
    // The lemma of a word, looked up in lower case; null when WordNet lacks it.
    const WordNetLemma* Find(WordNetPos pos, std::string_view word) const;
    // How often the word was met in tagged text as this part of speech (all
    // senses together); 0 when unknown.
    long Frequency(WordNetPos pos, std::string_view word) const;
    // The verbs a noun is the nominalisation of (evaluation: evaluate), from
    // the verbs' derivational pointers to nouns that are not persons (the
    // evaluator is not the act); empty for none.
    const std::set<std::string>& VerbsNominalisedAs(std::string_view noun) const;

  private:
    WordNetPart parts_[4];
    std::unordered_map<long, int> synsetLexFile_[4];  // synset offset -> lexicographer file
    std::unordered_map<std::string, std::set<int>> verbFrames_;  // lemma -> frames
    std::unordered_map<std::string, long> frequency_[4];         // lemma -> tag count
    struct Derivation {
        std::string verb;
        long nounSynset = 0;
        int nounWord = 0;  // 1-based
    };
    std::vector<Derivation> derivations_;                                 // as read
    std::unordered_map<long, std::vector<std::string>> nounSynsetWords_;  // offset -> lemmas
    std::unordered_map<std::string, std::set<std::string>> nominalisedVerbs_;  // noun -> verbs
};

// Verb frames with an object or a clause after the verb.
bool IsTransitiveFrame(int frame);

// The usage examples quoted in the glosses of a data file ("...").
std::vector<std::string> ReadUsageExamples(std::istream& data);

}  // namespace pennaro
