/*
 * Turns bracketed text into ParseTreeNode trees and back, so tests can state input and result as
 * strings. Reader descends recursively: Node reads one label with its marks and calls itself for
 * each child, all calls moving the shared position at_ forward. ParseTree then calls End, so text
 * after the root is an error. Write walks the finished tree the same way but leaves out rule
 * numbers, so a tree read with #2 comes back without it.
 */
#include "engine/ej/shaping/tests/TreeNotation.h"

#include <cctype>
#include <stdexcept>

#include "engine/ej/data/CategoryNames.h"

namespace pennaro::testing {
namespace {

// Everything except whitespace and the notation's own marks counts, so <e>, @SMALLS and Nom_ga are
// each one token. The cast matters because isspace is undefined for negative char values.
bool IsNameChar(char c) {
    return !std::isspace(static_cast<unsigned char>(c)) && c != '[' && c != ']' && c != '\'' && c != '+' &&
           c != '#' && c != '=';
}

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    ParseTreeNode* Node() {
        Skip();
        const std::string name = Token();
        if (name.empty()) throw std::invalid_argument("tree notation: label expected at " + std::to_string(at_));
        auto* node = new ParseTreeNode;
        const int label = CategoryCodeOfName(name);
        if (label < 0) throw std::invalid_argument("tree notation: unknown label " + name);
        node->label = label;
        // The marks are accepted in this order only. In NP=hon+ the plus is left over after the
        // text and ends in an exception.
        if (Take('\'')) node->labelFlags |= ParseTreeNode::kPrimed;
        if (Take('+')) node->labelFlags |= ParseTreeNode::kTransferMark;
        if (Take('#')) node->ruleId = static_cast<std::uint16_t>(std::stoi(Token()));
        if (Take('=')) node->japanese = Token();
        Skip();
        if (Take('[')) {
            for (Skip(); !Take(']'); Skip()) {
                if (at_ >= text_.size()) throw std::invalid_argument("tree notation: missing ]");
                node->AppendChild(Node());
            }
        }
        return node;
    }

    void End() {
        Skip();
        if (at_ != text_.size()) throw std::invalid_argument("tree notation: text after the tree");
    }

private:
    void Skip() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }
    std::string Token() {
        const std::size_t start = at_;
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

void Write(const ParseTreeNode* node, std::string& out) {
    const char* name = GetCategoryName(node->label);
    out += name != nullptr ? name : "?";
    if (node->IsPrimed()) out += '\'';
    if (node->labelFlags & ParseTreeNode::kTransferMark) out += '+';
    if (!node->japanese.empty()) out += "=" + node->japanese;
    if (node->child == nullptr) return;
    out += '[';
    // A first child points back to its parent and a later one to the sibling before it. A wrong
    // link puts "!" into the text, so a comparison with the expected string fails.
    const ParseTreeNode* expectedBack = node;
    for (const ParseTreeNode* child = node->child; child != nullptr; child = child->next) {
        if (child != node->child) out += ' ';
        // Back links must agree with the forward links.
        if (child->back != expectedBack) out += "!";
        Write(child, out);
        expectedBack = child;
    }
    out += ']';
}

}  // namespace

ParseTreeNode* ParseTree(std::string_view notation) {
    Reader reader(notation);
    ParseTreeNode* root = reader.Node();
    reader.End();
    return root;
}

std::string TreeText(const ParseTreeNode* root) {
    std::string out;
    if (root != nullptr) Write(root, out);
    return out;
}

}  // namespace pennaro::testing
