#pragma once
// The lexicon as ejlex builds it: entries by headword, their fine parts of
// speech with CF-group links, and paraphrases. Texts are code page 932.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pennaro {

struct LexParaphrase {
    std::string target;  // romaji notation, stem form for conjugating words
    int targetPOS = 0;   // position in the Japanese part-of-speech list
    int weight = 0;
    std::uint32_t serial = 0;  // assigned when the lexicon is finished
    std::string slots;         // semantic slots as a category text ("N human"); empty: none
    std::string source;        // the Japanese word it was made from (checks only)
    // A case frame the entry patterns apply around the word: "(NP :=ni
    // :PostP)" gives its object ni (に会う). Empty: none.
    std::string note;
};

struct LexFinePOS {
    std::string category;                 // category name
    std::array<std::string, 3> features;  // feature strings
    int weight = 0;
    // The word never ends a sentence (a title such as "Mr."): the
    // sentence-end finder reads the full stop after it as part of it.
    bool cannotEnd = false;
    // A leader's key: the particle of a phrasal verb (up for get up), whose
    // leader stands beside the plain verb's under the same headword and
    // category. Empty for every other leader.
    std::string key;
    // A member of a CF group names its leader: the leader's headword,
    // category and key. Empty for a leader.
    std::string leaderHeadword;
    std::string leaderCategory;
    std::string leaderKey;
    std::vector<LexParaphrase> paraphrases;  // leaders only
    bool IsLeader() const { return leaderHeadword.empty(); }
};

struct LexEntry {
    std::string headword;
    std::vector<LexFinePOS> finePOSes;
    // Categories whose imported senses the core removes from the headword
    // without giving its own (go is never transitive).
    std::set<std::string> droppedImports;
};

struct Lexicon {
    int dictionaryId = 1;
    std::map<std::string, LexEntry> entries;  // by exact headword

    LexEntry& Entry(const std::string& headword) {
        auto& e = entries[headword];
        e.headword = headword;
        return e;
    }
    // The leader fine part of speech of a headword, category and key, or null.
    LexFinePOS* FindLeader(const std::string& headword, const std::string& category,
                           const std::string& key = {});
    const LexFinePOS* FindLeader(const std::string& headword, const std::string& category,
                                 const std::string& key = {}) const;
    // The members of a leader's group, as (headword, index) pairs.
    std::vector<std::pair<std::string, std::size_t>> Members(const std::string& headword,
                                                             const std::string& category,
                                                             const std::string& key = {}) const;
};

}  // namespace pennaro
