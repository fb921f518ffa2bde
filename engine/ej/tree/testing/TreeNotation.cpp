/*
 * Turns text into parse trees for tests and prints trees back as text. Build hands the text to a
 * Reader, whose first non-space character decides between two recursive readers; both move one
 * shared position forward and report errors through Fail. Nodes under construction are held by
 * TreePtr, so an exception frees what was read so far. Senses named in the text come from a
 * dictionary that outlives the single Build. The printers write only some of the fields, so a
 * printed tree need not carry all that was read.
 */
#include "engine/ej/tree/testing/TreeNotation.h"

#include <cstdio>
#include <map>
#include <stdexcept>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"
#include "platform/testsupport/Sjis.h"
#include "platform/text/CodePage.h"

namespace pennaro::test {

// Kept for the whole life of a TreeNotation, so the same $headword in two Build calls yields the
// same sense.
struct TreeNotation::Senses {
    Dictionary_EX dictionary = MakeTemporaryDictionary();
    std::map<std::string, FinePOS_EX> byHeadword;

    // The one sense of the entry with that headword ($entry).
    FinePOS_EX Shared(const std::string& headword) {
        // The map is what makes senses shared: only the first request for a headword adds an entry
        // and a sense, and later ones return the stored handle.
        auto it = byHeadword.find(headword);
        if (it != byHeadword.end()) return it->second;
        FinePOS_EX finePOS = dictionary.AddEntry(headword).AddFinePOS();
        byHeadword.emplace(headword, finePOS);
        return finePOS;
    }
};

namespace {

// Reads both spellings; a text starting with '(' is parenthesized.
class Reader {
public:
    Reader(std::string_view text, TreeNotation::Senses& senses) : text_(text), senses_(senses) {}

    TreePtr Read() {
        SkipSpaces();
        TreePtr nodes;
        if (pos_ < text_.size() && text_[pos_] == '(') {
            // The tree is owned before the rest of the text is checked, so that it is released if
            // Fail throws.
            nodes.reset(Parenthesized());
            SkipSpaces();
            if (pos_ != text_.size()) Fail("text after the tree");
        } else {
            nodes.reset(Siblings());
            // Siblings stops at the end of the text or at a ]. Inside a node the ] belongs to the
            // caller, but at the top level no bracket is open, so one left over is an error.
            if (pos_ != text_.size()) Fail("unbalanced ]");
        }
        return nodes;
    }

private:
    [[noreturn]] void Fail(const std::string& why) const {
        throw std::invalid_argument("tree text: " + why + " at " + std::to_string(pos_) + " in " +
                                    std::string(text_));
    }
    static bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
    // The characters that end a label or a plain attribute value. They are matched in the UTF-8
    // text, where the bytes of a multibyte character are never ASCII; in code page 932 a second
    // byte can equal '[' or '~', so texts are converted only after they have been cut out.
    static bool IsDelimiter(char c) {
        return IsSpace(c) || c == '[' || c == ']' || c == '\'' || c == '+' || c == '#' || c == '/' ||
               c == '=' || c == '%' || c == '~' || c == '$';
    }
    void SkipSpaces() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    }
    bool Take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) return ++pos_, true;
        return false;
    }
    // Up to the first character for which stop is true.
    template <class Stop>
    std::string_view Run(Stop stop) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !stop(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    std::string Word() { return std::string(Run(IsDelimiter)); }
    int Number(std::string_view digits) const {
        // Five digits at most keep the value at 99999 or below, so the sum cannot overflow an int.
        if (digits.empty() || digits.size() > 5) Fail("bad number " + std::string(digits));
        int value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') Fail("bad number " + std::string(digits));
            value = value * 10 + (c - '0');
        }
        return value;
    }
    std::string Cp932(std::string_view utf8) const {
        try {
            // A failed conversion is reported as std::invalid_argument like the other reading
            // errors, which is what Build promises its callers.
            return Sjis(utf8);
        } catch (const std::runtime_error&) {
            Fail("no code page 932 form");
        }
    }
    int Form(const std::string& name) const {
        for (int i = 0; i < kJapaneseCategoryNameCount; ++i)
            if (name == GetJapaneseCategoryName(i)) return i;
        Fail("unknown form " + name);
    }
    void AddAtom(ParseTreeNode& node, const std::string& name) const {
        const int code = SemanticAtomCode(name);
        // Code 0 stands for an unknown name here; it could not be stored anyway, as a head record
        // refuses code 0.
        if (code == 0) Fail("unknown atom " + name);
        node.heads[0].AddCode(static_cast<std::uint16_t>(code));
    }

    // Bracketed spelling.
    ParseTreeNode* Siblings() {
        // Owns the chain until it is returned, while last only points at its tail. A throw from a
        // later sibling thus frees the earlier ones.
        TreePtr first;
        ParseTreeNode* last = nullptr;
        for (;;) {
            SkipSpaces();
            // The ] is left unread for the caller to take. With no node before it the result is
            // null, as for an empty text or empty brackets.
            if (pos_ >= text_.size() || text_[pos_] == ']') return first.release();
            ParseTreeNode* node = Bracketed();
            if (last)
                ParseTreeNode::SetNext(last, node);
            else
                first.reset(node);
            last = node;
        }
    }

    ParseTreeNode* Bracketed() {
        TreePtr node(new ParseTreeNode);
        const std::string label = Word();
        if (label == "-") {
            node->label = kFirstUnlistedCategory;
        } else {
            node->label = CategoryCodeOfName(label);
            if (node->label < 0) Fail("unknown label " + label);
        }
        // Attributes may come in any order, because each value stops at the delimiter that
        // introduces the next one. In NP=hon/N the label ends at '=', the text hon ends at '/',
        // and N is looked up as the form.
        for (;;) {
            if (Take('\'')) {
                node->labelFlags |= ParseTreeNode::kPrimed;
            } else if (Take('+')) {
                node->labelFlags |= ParseTreeNode::kTransferMark;
            } else if (Take('#')) {
                node->ruleId = static_cast<std::uint16_t>(Number(Word()));
            } else if (Take('/')) {
                node->formIndex = Form(Word());
            } else if (Take('=')) {
                node->japanese = Cp932(Word());
            } else if (Take('%')) {
                // Slot strings may hold any character but spaces and brackets, so signs such as
                // '+' or '/' are part of them. An attribute written after % would be read as slot
                // text, so % has to come last.
                std::string_view slots = Run([](char c) { return IsSpace(c) || c == '[' || c == ']'; });
                for (int group = 0; group < ParseTreeNode::kWordSlots; ++group) {
                    // A missing bar gives npos, so substr takes all that is left and the loop
                    // ends. For AB|C slot 0 becomes AB, slot 1 becomes C and slot 2 is not
                    // touched.
                    const std::size_t bar = slots.find('|');
                    node->SetWord(group, slots.substr(0, bar));
                    if (bar == std::string_view::npos) break;
                    slots.remove_prefix(bar + 1);
                }
            } else if (Take('~')) {
                // Here '+' joins atoms, so a transfer mark has to be written before the ~ list.
                std::string_view atoms = Run([](char c) { return c != '+' && IsDelimiter(c); });
                while (!atoms.empty()) {
                    const std::size_t plus = atoms.find('+');
                    AddAtom(*node, std::string(atoms.substr(0, plus)));
                    if (plus == std::string_view::npos) break;
                    atoms.remove_prefix(plus + 1);
                }
            } else if (Take('$')) {
                // '+' and '#' count as part of a headword, so the transfer mark and the rule
                // number must come before $. A '>' splits off the leader: $a>b gives the node the
                // sense of a, whose leader is set to the shared sense of b.
                const std::string_view words = Run([](char c) { return c != '+' && c != '#' && IsDelimiter(c); });
                const std::size_t arrow = words.find('>');
                node->sense = std::make_unique<DictionaryChoice>();
                node->sense->finePOS = senses_.Shared(std::string(words.substr(0, arrow)));
                if (arrow != std::string_view::npos)
                    node->sense->finePOS.SetCFLeader(senses_.Shared(std::string(words.substr(arrow + 1))));
            } else {
                break;
            }
        }
        // Children may stand apart from their parent's label.
        const std::size_t afterAttributes = pos_;
        // NP [N] and NP[N] read alike. If no bracket follows, the position goes back to just after
        // the attributes and the spaces are left for Siblings to skip as a separator.
        SkipSpaces();
        if (Take('[')) {
            // Siblings returns the first child with the others already chained to it, so a single
            // AppendChild links them all.
            if (ParseTreeNode* children = Siblings()) node->AppendChild(children);
            if (!Take(']')) Fail("missing ]");
        } else {
            pos_ = afterAttributes;
        }
        return node.release();
    }

    // Parenthesized spelling.
    char Peek() const {
        // Reaching the end inside a node throws here, which also ends the attribute loop when a
        // closing parenthesis is missing.
        if (pos_ >= text_.size()) Fail("unexpected end");
        return text_[pos_];
    }
    std::string Bare() {
        return std::string(Run([](char c) { return c == ' ' || c == '(' || c == ')'; }));
    }
    std::string Until(char close) {
        // There is no escape character: the text runs to the next closing sign and may hold spaces
        // and parentheses, but not the closing sign itself.
        const std::size_t end = text_.find(close, pos_);
        if (end == std::string_view::npos) Fail("unclosed text");
        const std::string_view out = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return std::string(out);
    }

    ParseTreeNode* Parenthesized() {
        SkipSpaces();
        if (!Take('(')) Fail("expected (");
        TreePtr node(new ParseTreeNode);
        std::string label = Bare();
        // The prime is cut off before the lookup, so NP' is looked up as NP, and _' gives a primed
        // label 0.
        if (!label.empty() && label.back() == '\'') {
            node->labelFlags |= ParseTreeNode::kPrimed;
            label.pop_back();
        }
        if (label == "_") {
            node->label = 0;
        } else if (label.starts_with("#")) {
            // Takes the number as it stands without looking for a name, which lets labels that
            // have none be written. Parenthesize prints such labels in this form.
            node->label = Number(std::string_view(label).substr(1));
        } else {
            node->label = CategoryCodeOfName(label);
            if (node->label < 0) Fail("no label " + label);
        }
        for (SkipSpaces(); Peek() != ')'; SkipSpaces()) {
            if (Peek() == '(') {
                node->AppendChild(Parenthesized());
            } else if (Take('"')) {
                node->japanese = Cp932(Until('"'));
            } else if (Take('{')) {
                node->secondText = Cp932(Until('}'));
            } else {
                Attribute(*node, Bare());
            }
        }
        // The loop ends with the position on the closing parenthesis; stepping over it lets the
        // parent go on with its next part.
        ++pos_;
        return node.release();
    }

    void Attribute(ParseTreeNode& node, const std::string& token) {
        if (token.starts_with(":")) {
            node.formIndex = Form(token.substr(1));
            // A formIndex of 0 means no form to the printers, so a name that maps to 0 is refused
            // instead of being lost silently.
            if (node.formIndex == 0) Fail("no form " + token);
        } else if (token.starts_with("w=")) {
            node.SetWord(0, token.substr(2));
        } else if (token.starts_with("@")) {
            std::string headword = token.substr(1);
            // A token ends at a blank, so a headword of several words is written with underscores:
            // @take_off becomes "take off".
            for (char& c : headword)
                if (c == '_') c = ' ';
            // Does not go through byHeadword, so a $ with the same headword will not find this
            // sense there.
            Entry_EX entry = senses_.dictionary.AddEntry(headword);
            node.sense = std::make_unique<DictionaryChoice>();
            node.sense->finePOS = entry.AddFinePOS();
            node.sense->paraphrase = node.sense->finePOS.AddParaphrase();
        } else if (token.starts_with("%")) {
            AddAtom(node, token.substr(1));
        } else {
            Fail("unknown attribute " + token);
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    TreeNotation::Senses& senses_;
};

// Writes one node and its subtree but not its following siblings; PrintTree loops over those at
// the top level.
void Parenthesize(const ParseTreeNode* node, std::string& out) {
    out += '(';
    if (node->label == 0) {
        out += '_';
    } else if (const char* name = GetCategoryName(node->label)) {
        out += name;
    } else {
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
        Parenthesize(child, out);
    }
    out += ')';
}

}  // namespace

TreeNotation::TreeNotation() : senses_(std::make_unique<Senses>()) {}
// Defined here because the header only declares Senses, and unique_ptr needs the complete type to
// delete it.
TreeNotation::~TreeNotation() = default;

TreePtr TreeNotation::Build(std::string_view text) { return Reader(text, *senses_).Read(); }

ParseTreeNode* ParseTree(std::string_view text) {
    // Static so that the dictionary stays alive after the call, for the trees already handed out,
    // and so that $headword senses are shared between calls.
    static TreeNotation notation;
    return notation.Build(text).release();
}

std::string BracketedTree(const ParseTreeNode* node, TreeFields fields) {
    std::string out;
    for (const ParseTreeNode* n = node; n != nullptr; n = n->next) {
        // Checks the links that leave this node before following them. The back link of the node
        // passed in is not checked, so a subtree inside a larger tree can be printed as well.
        if ((n->next != nullptr && n->next->back != n) || (n->child != nullptr && n->child->back != n))
            throw std::logic_error("tree text: a broken back link");
        const char* label = GetCategoryName(n->label);
        out += label ? label : "-";
        if (n->IsPrimed()) out += '\'';
        if (fields.transferMark && (n->labelFlags & ParseTreeNode::kTransferMark)) out += '+';
        if (fields.form && n->formIndex != 0) {
            const char* form = GetJapaneseCategoryName(n->formIndex);
            out += "/" + (form ? std::string(form) : std::to_string(n->formIndex));
        }
        if (!n->japanese.empty()) out += "=" + Utf8(n->japanese);
        // Once one slot is set all three are written, so the position of each stays clear: only
        // slot 0 set to SSSC gives %SSSC||.
        if (fields.slots && (n->words[0][0] || n->words[1][0] || n->words[2][0]))
            out += "%" + std::string(n->Word(0)) + "|" + std::string(n->Word(1)) + "|" + std::string(n->Word(2));
        if (fields.marks && n->markBits != 0) {
            // The mark bits are 16 bits wide, so the longest output is *ffff with its terminator,
            // six of the eight bytes.
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "*%x", n->markBits);
            out += buffer;
        }
        if (n->child != nullptr) out += "[" + BracketedTree(n->child, fields) + "]";
        if (n->next != nullptr) out += " ";
    }
    return out;
}

bool LinksAgree(const ParseTreeNode* node) {
    for (; node != nullptr; node = node->next) {
        // The child's back link is compared before descending, and the recursion covers all the
        // child's siblings. As in BracketedTree, the back link of the starting node itself is not
        // looked at.
        if (node->child != nullptr && (node->child->back != node || !LinksAgree(node->child))) return false;
        if (node->next != nullptr && node->next->back != node) return false;
    }
    return true;
}

std::string PrintTree(const ParseTreeNode* root) {
    std::string out;
    for (const ParseTreeNode* node = root; node != nullptr; node = node->next) {
        // Blanks go between roots only. Several roots printed this way cannot be read back in one
        // Build, which accepts a single parenthesized root.
        if (!out.empty()) out += ' ';
        Parenthesize(node, out);
    }
    return out;
}

std::string Utf8(std::string_view cp932) {
    auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    auto utf8 = wide ? EncodeCodePage(*wide, kCodePageUtf8) : std::nullopt;
    // If either step of the conversion fails the bytes are returned unchanged, so printing a
    // damaged text still shows something and does not throw.
    return utf8 ? *utf8 : std::string(cp932);
}

}  // namespace pennaro::test
