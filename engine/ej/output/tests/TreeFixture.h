#pragma once
// Hand-built trees over a small sentence: tokens with their byte spans, a
// dictionary that holds the nodes' senses, and nodes linked as the tree
// builder links them.
#include <memory>
#include <string>
#include <vector>

#include "engine/ej/core/AnalysisToken.h"
#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro::testing {

// Code page 932 form of a wide text.
std::string Sjis(const std::u16string& text);

class TreeFixture {
public:
    // Words separated by single spaces; each word's text is code page 932.
    explicit TreeFixture(const std::vector<std::string>& words, std::int16_t dictionaryId = 1);
    ~TreeFixture();

    const std::vector<AnalysisToken>& Tokens() const { return tokens_; }
    const Dictionary_EX& Dictionary() const { return dictionary_; }

    // A lexical node over tokens first..last with a sense of the given
    // headword and category, from the fixture's dictionary or the given one.
    ParseTreeNode* Word(std::size_t first, std::size_t last, const std::string& japanese,
                        const std::string& headword, const char* category = "N");
    ParseTreeNode* Word(std::size_t token, const std::string& japanese, const std::string& headword,
                        const char* category = "N") {
        return Word(token, token, japanese, headword, category);
    }
    ParseTreeNode* WordFrom(const Dictionary_EX& dictionary, std::size_t token,
                            const std::string& japanese, const std::string& headword,
                            const char* category = "N");
    // A phrase node over the children's whole span; becomes the fixture's
    // root (released with the fixture).
    ParseTreeNode* Phrase(const char* category, const std::vector<ParseTreeNode*>& children);
    ParseTreeNode* Root() const { return root_; }
    void SetRoot(ParseTreeNode* root) { root_ = root; }

private:
    std::vector<AnalysisToken> tokens_;
    Dictionary_EX dictionary_;
    ParseTreeNode* root_ = nullptr;
};

}  // namespace pennaro::testing
