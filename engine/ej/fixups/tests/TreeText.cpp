/*
 * Turns bracketed text into ParseTreeNode trees and prints such trees back as text. Reader is a
 * recursive-descent parser with one position in the text: Node consumes a bracketed node and calls
 * itself for each child, and End then refuses leftovers. TreeText owns the temporary dictionary
 * that Reader adds entries to, so the trees built by one TreeText share it. Printing goes the
 * other way, from stored Shift-JIS bytes to UTF-8.
 */
#include "engine/ej/fixups/tests/TreeText.h"

#include <stdexcept>
#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/fixups/EntryPattern.h"
#include "platform/testsupport/Sjis.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "platform/text/CodePage.h"

namespace pennaro::test {

namespace {

class Reader {
public:
    Reader(std::string_view text, Dictionary_EX& dictionary) : text_(text), dictionary_(dictionary) {}

    // Returns a raw node that the caller must own. TreePtr holds it until the last line, so a Fail
    // part way through hands it to ReleaseTree instead of leaking it.
    ParseTreeNode* Node() {
        SkipSpaces();
        Expect('(');
        TreePtr node(new ParseTreeNode);
        std::string label = Bare();
        // The prime is cut off before the lookup: X' is looked up as X and sets kPrimed.
        if (!label.empty() && label.back() == '\'') {
            node->labelFlags |= ParseTreeNode::kPrimed;
            label.pop_back();
        }
        node->label = LabelCode(label);
        // Peek throws at the end of the text, so a missing ')' ends this loop with an error.
        for (SkipSpaces(); Peek() != ')'; SkipSpaces()) {
            char c = Peek();
            if (c == '(') {
                node->AppendChild(Node());
            } else if (c == '"') {
                ++pos_;
                node->japanese = Sjis(Until('"'));
            } else if (c == '{') {
                ++pos_;
                node->secondText = Sjis(Until('}'));
            } else {
                Attribute(*node, Bare());
            }
        }
        ++pos_;
        return node.release();
    }

    void End() {
        SkipSpaces();
        if (pos_ != text_.size()) Fail("text after the tree");
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw std::invalid_argument(why + " at " + std::to_string(pos_) + " in " + std::string(text_));
    }
    char Peek() const {
        if (pos_ >= text_.size()) Fail("unexpected end");
        return text_[pos_];
    }
    void Expect(char c) {
        if (Peek() != c) Fail(std::string("expected ") + c);
        ++pos_;
    }
    void SkipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    // Stops at a space or round bracket but not at a quote or brace, so "text" and {note} need a
    // space before them when they follow a label or another bare word.
    std::string Bare() {
        std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '(' && text_[pos_] != ')') ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }
    // There is no escape character: the first closing character ends the text, and pos_ moves just
    // past it.
    std::string Until(char close) {
        std::size_t end = text_.find(close, pos_);
        if (end == std::string_view::npos) Fail("unclosed text");
        std::string out(text_.substr(pos_, end - pos_));
        pos_ = end + 1;
        return out;
    }
    int LabelCode(const std::string& name) const {
        if (name == "_") return 0;
        if (name.starts_with("#")) return std::stoi(name.substr(1));
        int code = CategoryCodeOfName(name);
        if (code < 0) Fail("no label " + name);
        return code;
    }
    void Attribute(ParseTreeNode& node, const std::string& token) {
        if (token.starts_with(":")) {
            node.formIndex = FormIndexOfName(token.substr(1));
            if (node.formIndex == 0) Fail("no form " + token);
        } else if (token.starts_with("w=")) {
            node.SetWord(0, token.substr(2));
        } else if (token.starts_with("@")) {
            std::string headword = token.substr(1);
            // @look_up gives the headword "look up", since a space would end the token.
            for (char& c : headword)
                if (c == '_') c = ' ';
            Entry_EX entry = dictionary_.AddEntry(headword);
            node.sense = std::make_unique<DictionaryChoice>();
            node.sense->finePOS = entry.AddFinePOS();
            node.sense->paraphrase = node.sense->finePOS.AddParaphrase();
        } else if (token.starts_with("%")) {
            int code = SemanticAtomCode(token.substr(1));
            if (code == 0) Fail("no atom " + token);
            node.heads[0].AddCode(static_cast<std::uint16_t>(code));
        } else {
            Fail("unknown attribute " + token);
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    Dictionary_EX& dictionary_;
};

std::string Utf8(const std::string& narrow) {
    // If either conversion yields nothing, the bytes are printed as they are rather than dropped.
    auto wide = DecodeCodePage(narrow, kCodePageShiftJis);
    auto utf8 = wide ? EncodeCodePage(*wide, kCodePageUtf8) : std::nullopt;
    return utf8 ? *utf8 : narrow;
}

void Print(const ParseTreeNode* node, std::string& out) {
    out += '(';
    if (node->label == 0) {
        out += '_';
    } else if (const char* name = GetCategoryName(node->label)) {
        out += name;
    } else {
        // A label without a name is written as #n, a form that LabelCode reads back.
        out += '#' + std::to_string(node->label);
    }
    if (node->IsPrimed()) out += '\'';
    if (!node->japanese.empty()) out += " \"" + Utf8(node->japanese) + '"';
    if (node->formIndex != 0) {
        const char* form = GetJapaneseCategoryName(node->formIndex);
        out += " :" + (form ? std::string(form) : std::to_string(node->formIndex));
    }
    for (const ParseTreeNode* child = node->child; child != nullptr; child = child->next) {
        out += ' ';
        Print(child, out);
    }
    out += ')';
}

}  // namespace

TreeText::TreeText() : dictionary_(MakeTemporaryDictionary()) {}

TreePtr TreeText::Build(std::string_view text) {
    Reader reader(text, dictionary_);
    // The tree is owned before End runs, so leftover text that makes End throw does not leak it.
    TreePtr root(reader.Node());
    reader.End();
    return root;
}

std::string PrintTree(const ParseTreeNode* root) {
    std::string out;
    // Siblings of the root are printed too, separated by spaces; a null root gives an empty
    // string. Build reads one tree only, so such a row cannot be read back in one call.
    for (const ParseTreeNode* node = root; node != nullptr; node = node->next) {
        if (!out.empty()) out += ' ';
        Print(node, out);
    }
    return out;
}

}  // namespace pennaro::test
