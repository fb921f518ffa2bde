// How much of ordinary English the built system lexicon translates: the word
// tokens of WordNet's usage examples (the quoted sentences of its data
// files), each looked up as lookup will see it (headwords compare without
// regard to ASCII case; a regular plural or possessive is found through its
// noun, as the affix rules find it).
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_map>

#include "tools/ejlex/LexiconBuilder.h"
#include "tools/ejlex/WordNetReader.h"

namespace pennaro {
namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Word tokens of a sentence as the tokenizer gives them: runs of letters;
// a hyphen inside a compound is a token of its own; "don't" is "don" and
// "'t", "John's" is "John" and "'s".
std::vector<std::string> WordTokens(const std::string& text) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsLetter(text[i])) {
            if (text[i] == '-' && i > 0 && i + 1 < text.size() && IsLetter(text[i - 1]) &&
                IsLetter(text[i + 1]))
                tokens.push_back("-");
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && IsLetter(text[j])) ++j;
        std::string word = text.substr(i, j - i);
        if (j + 1 < text.size() && text[j] == '\'' && IsLetter(text[j + 1])) {
            std::size_t k = j + 1;
            while (k < text.size() && IsLetter(text[k])) ++k;
            std::string clitic = text.substr(j, k - j);
            if (clitic == "'t" && word.size() > 1 && word.back() == 'n') {
                tokens.push_back(word);
                tokens.push_back("'t");
            } else {
                tokens.push_back(word);
                tokens.push_back(clitic);
            }
            i = k;
            continue;
        }
        tokens.push_back(word);
        i = j;
    }
    return tokens;
}

TEST(Coverage, MostWordsOfWordNetsExamplesHaveATranslation) {
    std::ifstream file(EJLEX_LEXICON_TEXT, std::ios::binary);
    if (!file) GTEST_SKIP() << "the system lexicon was not built";
    std::ostringstream text;
    text << file.rdbuf();
    Lexicon lexicon = ParseCoreLexicon(text.str());

    // Folded headword -> translated categories of its fine parts of speech.
    std::unordered_map<std::string, std::vector<std::string>> translated;
    for (const auto& [headword, entry] : lexicon.entries)
        for (const auto& fp : entry.finePOSes) {
            const LexFinePOS* leader =
                fp.IsLeader() ? &fp : lexicon.FindLeader(fp.leaderHeadword, fp.leaderCategory);
            if (leader && !leader->paraphrases.empty())
                translated[Lower(headword)].push_back(fp.category);
        }
    auto found = [&](const std::string& word) { return translated.count(Lower(word)) != 0; };
    auto foundAsNoun = [&](const std::string& word) {
        auto it = translated.find(Lower(word));
        return it != translated.end() &&
               std::find(it->second.begin(), it->second.end(), "N") != it->second.end();
    };
    auto covered = [&](const std::string& w) {
        if (found(w)) return true;
        std::string l = Lower(w);
        auto ends = [&](const char* s) {
            return l.size() > std::strlen(s) &&
                   l.compare(l.size() - std::strlen(s), std::string::npos, s) == 0;
        };
        if (ends("ies") && foundAsNoun(l.substr(0, l.size() - 3) + "y")) return true;
        if (ends("es") && foundAsNoun(l.substr(0, l.size() - 2))) return true;
        if (ends("s") && foundAsNoun(l.substr(0, l.size() - 1))) return true;
        return false;
    };

    std::size_t tokens = 0, hits = 0;
    for (const char* part : {"noun", "verb", "adj", "adv"}) {
        std::ifstream data(std::string(EJLEX_WORDNET_DIR) + "/data." + part);
        if (!data) GTEST_SKIP() << "WordNet not installed";
        for (const auto& example : ReadUsageExamples(data))
            for (const auto& token : WordTokens(example)) {
                ++tokens;
                if (covered(token)) ++hits;
            }
    }
    ASSERT_GT(tokens, 100000u);
    double share = static_cast<double>(hits) / static_cast<double>(tokens);
    std::cout << "coverage of WordNet's usage examples: " << hits << " of " << tokens
              << " word tokens (" << share * 100.0 << "%)\n";
    EXPECT_GE(share, 0.90);
}

TEST(Coverage, TokensSplitAsTheTokenizerSplitsThem) {
    EXPECT_EQ(WordTokens("He didn't see John's well-known dog."),
              (std::vector<std::string>{"He", "didn", "'t", "see", "John", "'s", "well", "-",
                                        "known", "dog"}));
}

}  // namespace
}  // namespace pennaro
