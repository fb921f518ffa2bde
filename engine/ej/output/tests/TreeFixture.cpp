/*
 * Builds parse trees by hand, so that output can be tested without parsing a sentence. The
 * constructor lays the words out as tokens; word nodes take their source bytes from those tokens,
 * and a phrase takes its span from its children, so a tree grows from the leaves up. The
 * destructor releases whatever is the root by then.
 */
#include "TreeFixture.h"

#include <algorithm>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "platform/text/TextConversions.h"

namespace pennaro::testing {

std::string Sjis(const std::u16string& text) { return ConvertWideToCp932String(text.c_str()); }

TreeFixture::TreeFixture(const std::vector<std::string>& words, std::int16_t dictionaryId)
    : dictionary_(MakeTemporaryDictionary()) {
    dictionary_.SetDictionaryId(dictionaryId);
    std::uint16_t offset = 0;
    for (const std::string& word : words) {
        AnalysisToken token;
        token.text = word;
        token.start = offset;
        token.end = static_cast<std::uint16_t>(offset + word.size());
        token.spaceAfter = true;
        offset = static_cast<std::uint16_t>(token.end + 1);
        tokens_.push_back(token);
    }
}

// A node that was never linked under the root is not released, so each word must go into a phrase
// or to SetRoot.
TreeFixture::~TreeFixture() { ParseTreeNode::ReleaseTree(root_); }

ParseTreeNode* TreeFixture::Word(std::size_t first, std::size_t last, const std::string& japanese,
                                 const std::string& headword, const char* category) {
    // Built on the last token, so lastWord and sourceEnd are already right and only the start has
    // to move back.
    ParseTreeNode* node = WordFrom(dictionary_, last, japanese, headword, category);
    node->spanLengthMinus1 = static_cast<std::uint16_t>(last - first);
    node->sourceStart = tokens_[first].start;
    return node;
}

ParseTreeNode* TreeFixture::WordFrom(const Dictionary_EX& dictionary, std::size_t token,
                                     const std::string& japanese, const std::string& headword,
                                     const char* category) {
    auto* node = new ParseTreeNode;
    node->label = CategoryCodeOfName(category);
    node->labelFlags = ParseTreeNode::kLexical;
    node->spanLengthMinus1 = 0;
    node->lastWord = static_cast<std::uint16_t>(token);
    node->sourceStart = tokens_[token].start;
    node->sourceEnd = tokens_[token].end;
    node->japanese = japanese;
    node->formIndex = node->formIndexCopy = 134;
    Entry_EX entry = dictionary.AddEntry(headword);
    FinePOS_EX finePOS = entry.AddFinePOS();
    finePOS.SetPOS(CategoryCodeOfName(category));
    Paraphrase_EX paraphrase = finePOS.AddParaphrase();
    // The sense starts with the same Japanese as the node, but replacing the node's text later
    // leaves the sense as it is.
    paraphrase.SetTargetText(japanese);
    node->sense = std::make_unique<DictionaryChoice>(DictionaryChoice{finePOS, paraphrase});
    return node;
}

// Needs at least one child. The first child's back points up to the phrase; the others are chained
// through SetNext. The new phrase replaces the root, so the outermost one must be built last.
ParseTreeNode* TreeFixture::Phrase(const char* category, const std::vector<ParseTreeNode*>& children) {
    auto* node = new ParseTreeNode;
    node->label = CategoryCodeOfName(category);
    node->child = children.front();
    children.front()->back = node;
    for (std::size_t i = 1; i < children.size(); ++i) ParseTreeNode::SetNext(children[i - 1], children[i]);
    // Transfer may have put the children in Japanese order.
    std::uint16_t first = children.front()->FirstWord(), last = children.front()->lastWord;
    node->sourceStart = children.front()->sourceStart;
    node->sourceEnd = children.front()->sourceEnd;
    for (const ParseTreeNode* c : children) {
        // For "in New Hampton" the place, words 1..2, comes before the postposition, word 0;
        // minimum and maximum still give 0..2 and a stored length of 2.
        first = std::min(first, c->FirstWord());
        last = std::max(last, c->lastWord);
        node->sourceStart = std::min(node->sourceStart, c->sourceStart);
        node->sourceEnd = std::max(node->sourceEnd, c->sourceEnd);
    }
    node->lastWord = last;
    node->spanLengthMinus1 = static_cast<std::uint16_t>(last - first);
    root_ = node;
    return node;
}

}  // namespace pennaro::testing
