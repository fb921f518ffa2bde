/*
 * Reads a bracketed tree text into linked nodes and writes such nodes back as text. ParseTree
 * starts a Reader whose Siblings and Node call each other, one level for each bracket, and share a
 * position that moves forward through the text. Malformed input throws std::invalid_argument, and
 * each level first releases what it has built, so the caller gets a whole tree to own or nothing.
 * TreeText is not an exact inverse: it adds mark bits, which the reader does not accept, and
 * leaves out atoms and senses.
 */
#include "engine/ej/transfer/tests/TransferTestTree.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "platform/text/CodePage.h"

namespace pennaro::transfer_test_tree {
namespace {

[[noreturn]] void Bad(const std::string& what) { throw std::invalid_argument("tree text: " + what); }

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The characters '*', '|', '+', '>' and '-' are not delimiters and stay inside a word. "NP=hon/N"
// splits into NP, hon and N.
bool IsDelimiter(char c) {
    return IsSpace(c) || c == '[' || c == ']' || c == '/' || c == '=' || c == '%' || c == '~' ||
           c == '$' || c == '\'';
}

// The senses of every test tree live in one in-memory dictionary.
FinePOS_EX SenseOf(const std::string& headword) {
    // Both statics last until the program ends, so senses held by nodes keep their dictionary. The
    // map makes nodes with the same headword share one entry instead of adding another.
    static Dictionary_EX dictionary = MakeTemporaryDictionary();
    static std::map<std::string, FinePOS_EX> senses;
    auto it = senses.find(headword);
    if (it != senses.end()) return it->second;
    FinePOS_EX finePOS = dictionary.AddEntry(headword).AddFinePOS();
    senses.emplace(headword, finePOS);
    return finePOS;
}

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Stops at a ']' without consuming it: Node takes it as the end of its children, and
    // ParseTree, at the top level, as an error. Returns null when there is no node before the
    // stop, as for the inside of "S[]".
    ParseTreeNode* Siblings() {
        ParseTreeNode* first = nullptr;
        ParseTreeNode* last = nullptr;
        try {
            for (;;) {
                while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
                if (pos_ >= text_.size() || text_[pos_] == ']') return first;
                ParseTreeNode* node = Node();
                if (last)
                    ParseTreeNode::SetNext(last, node);
                else
                    first = node;
                last = node;
            }
        } catch (...) {
            // A node that fails to parse has released itself, so what remains here is the chain of
            // finished siblings before it.
            ParseTreeNode::ReleaseTree(first);
            throw;
        }
    }
    bool AtEnd() const { return pos_ >= text_.size(); }

  private:
    std::string Word() {
        size_t start = pos_;
        while (pos_ < text_.size() && !IsDelimiter(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    ParseTreeNode* Node() {
        auto* node = new ParseTreeNode;
        try {
            const std::string label = Word();
            // "-" stands for a label without a name. TreeText writes "-" for any such label, so
            // the exact code is not kept through a round trip.
            if (label == "-") {
                node->label = kFirstUnlistedCategory;
            } else {
                node->label = CategoryCodeOfName(label);
                if (node->label < 0) Bad("unknown label " + label);
            }
            // The marks after a label may come in any order, but '[' has to be last, since its
            // branch leaves the loop. A space or ']' also ends the node and is left for Siblings.
            while (pos_ < text_.size()) {
                const char c = text_[pos_];
                if (c == '\'') {
                    ++pos_;
                    node->labelFlags |= ParseTreeNode::kPrimed;
                } else if (c == '/') {
                    ++pos_;
                    const std::string form = Word();
                    // -1 means not found, because 0 is itself an index into the form names.
                    node->formIndex = -1;
                    for (int i = 0; i < kJapaneseCategoryNameCount; ++i)
                        if (form == GetJapaneseCategoryName(i)) node->formIndex = i;
                    if (node->formIndex < 0) Bad("unknown form " + form);
                } else if (c == '=') {
                    ++pos_;
                    node->japanese = Cp932(Word());
                } else if (c == '%') {
                    ++pos_;
                    size_t start = pos_;
                    // Slots end only at a space or bracket, so they can hold characters such as
                    // '/' or '=' that would end a plain word.
                    while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '[' &&
                           text_[pos_] != ']')
                        ++pos_;
                    std::string_view slots = text_.substr(start, pos_ - start);
                    // "AB||C" fills the slots with AB, nothing and C. When no bar is left, substr
                    // takes the whole rest and the later slots stay as they were.
                    for (int group = 0; group < ParseTreeNode::kWordSlots; ++group) {
                        size_t bar = slots.find('|');
                        node->SetWord(group, slots.substr(0, bar));
                        if (bar == std::string_view::npos) break;
                        slots.remove_prefix(bar + 1);
                    }
                } else if (c == '~') {
                    ++pos_;
                    size_t start = pos_;
                    while (pos_ < text_.size() && !IsDelimiter(text_[pos_])) ++pos_;
                    std::string_view atoms = text_.substr(start, pos_ - start);
                    while (!atoms.empty()) {
                        size_t plus = atoms.find('+');
                        const std::string name(atoms.substr(0, plus));
                        const int code = SemanticAtomCode(name);
                        // Code 0 marks an unknown atom, and it also ends the code list of a head
                        // record, so it must not be stored.
                        if (code == 0) Bad("unknown atom " + name);
                        node->heads[0].AddCode(uint16_t(code));
                        if (plus == std::string_view::npos) break;
                        atoms.remove_prefix(plus + 1);
                    }
                } else if (c == '$') {
                    ++pos_;
                    size_t start = pos_;
                    while (pos_ < text_.size() && !IsDelimiter(text_[pos_])) ++pos_;
                    std::string_view words = text_.substr(start, pos_ - start);
                    // "$walk>go" gives the node the sense of walk with the sense of go as its
                    // leader. Without '>' the whole text is the headword.
                    size_t arrow = words.find('>');
                    node->sense = std::make_unique<DictionaryChoice>();
                    node->sense->finePOS = SenseOf(std::string(words.substr(0, arrow)));
                    if (arrow != std::string_view::npos)
                        node->sense->finePOS.SetCFLeader(
                            SenseOf(std::string(words.substr(arrow + 1))));
                } else if (c == '[') {
                    ++pos_;
                    if (ParseTreeNode* children = Siblings())
                        ParseTreeNode::SetFirstChild(node, children);
                    // Siblings returns at a ']' or at the end of the text, so this fails only when
                    // the text ran out.
                    if (pos_ >= text_.size() || text_[pos_] != ']') Bad("missing ]");
                    ++pos_;
                    break;
                } else {
                    break;
                }
            }
        } catch (...) {
            // Children already attached go with the node; if Siblings threw, it has released its
            // own and nothing is attached yet.
            ParseTreeNode::ReleaseTree(node);
            throw;
        }
        return node;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace

std::string Cp932(std::string_view utf8) {
    auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    auto narrow = wide ? EncodeCodePage(*wide, kCodePageShiftJis) : std::nullopt;
    if (!narrow) Bad("no code page 932 form");
    return *narrow;
}

// Unlike Cp932 this does not throw: bytes that cannot be converted come back unchanged, so a tree
// can still be printed.
std::string Utf8(std::string_view cp932) {
    auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    auto narrow = wide ? EncodeCodePage(*wide, kCodePageUtf8) : std::nullopt;
    return narrow ? *narrow : std::string(cp932);
}

ParseTreeNode* ParseTree(std::string_view notation) {
    Reader reader(notation);
    ParseTreeNode* nodes = reader.Siblings();
    // Siblings has skipped trailing spaces, so anything left starts with a ']' that no '[' opened.
    // The nodes are released first because Bad does not return.
    if (!reader.AtEnd()) {
        ParseTreeNode::ReleaseTree(nodes);
        Bad("unbalanced ]");
    }
    return nodes;
}

std::string TreeText(const ParseTreeNode* node) {
    std::string out;
    for (const ParseTreeNode* n = node; n != nullptr; n = n->next) {
        // A back link leads to the previous sibling or, from a first child, to the parent. The
        // back link of the starting node itself is not checked.
        if ((n->next != nullptr && n->next->back != n) || (n->child != nullptr && n->child->back != n))
            throw std::logic_error("tree text: a broken back link");
        const char* label = GetCategoryName(n->label);
        out += label ? label : "-";
        if (n->IsPrimed()) out += '\'';
        if (n->formIndex != 0) out += std::string("/") + GetJapaneseCategoryName(n->formIndex);
        if (!n->japanese.empty()) out += "=" + Utf8(n->japanese);
        // One filled slot is enough to write all three, so positions stay readable: AB in the
        // middle slot alone gives "%|AB|".
        if (n->words[0][0] || n->words[1][0] || n->words[2][0])
            out += "%" + std::string(n->Word(0)) + "|" + std::string(n->Word(1)) + "|" +
                   std::string(n->Word(2));
        if (n->markBits != 0) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "*%x", n->markBits);
            out += buffer;
        }
        if (n->child != nullptr) out += "[" + TreeText(n->child) + "]";
        if (n->next != nullptr) out += " ";
    }
    return out;
}

}  // namespace pennaro::transfer_test_tree
