/*
 * Matches the element list of a rule against a parse tree. MatchAt tests the first element at a
 * given node, and MatchFrom places the others by a backtracking walk in tree order, each search
 * starting from the last node placed. TestElement and TestItem decide whether one node suits one
 * element. Opens and Closes work as a pair through opened_ and openedText_, so the opening test
 * has to run before the closing one.
 */
#include "engine/ej/transfer/TransferPattern.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/SemanticSlots.h"
#include "engine/ej/transfer/TransferInterpreter.h"
#include "engine/ej/transfer/TransferSemantics.h"
#include "engine/ej/transfer/TransferTextMatch.h"

namespace pennaro {
namespace {

namespace test = transfer_test;

// The class of clause labels, whose nodes the clause-bounded gap counts.
constexpr int kClauseClass = 4;

std::string_view LabelName(std::int32_t label) {
    const char* name = GetCategoryName(label);
    return name ? name : "";
}

std::string_view FormName(std::int32_t form) {
    const char* name = GetJapaneseCategoryName(form);
    return name ? name : "";
}

// The back link leads to the parent from a first child and to the previous sibling from a later
// one, so back alone does not tell the two apart.
bool IsFirstChild(const ParseTreeNode* node) {
    return node->back != nullptr && node->back->child == node;
}

bool AtTopLevel(const ParseTreeNode* node) { return node->FirstSibling()->back == nullptr; }

// A leaf that is not GONE, or a node with one below it.
bool HoldsLiveLeaf(const ParseTreeNode* node) {
    if (node->child == nullptr) return node->label != kLabelGone;
    // Each stack entry is a first child standing for its whole sibling chain. Starting at
    // node->child keeps the siblings of node itself out of the search.
    std::vector<const ParseTreeNode*> pending{node->child};
    while (!pending.empty()) {
        const ParseTreeNode* n = pending.back();
        pending.pop_back();
        for (; n != nullptr; n = n->next) {
            if (n->child == nullptr) {
                if (n->label != kLabelGone) return true;
            } else {
                pending.push_back(n->child);
            }
        }
    }
    return false;
}

// Children with nothing but GONE leaves are not counted. With two live children "2", "2+", "1+"
// and "3-" agree, while "1" and "3+" do not. Text without a leading digit fails.
bool ChildCountAgrees(const ParseTreeNode* node, std::string_view text) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) return false;
    const long m = std::strtol(std::string(text.substr(0, digits)).c_str(), nullptr, 10);
    long c = 0;
    for (const ParseTreeNode* child = node->child; child != nullptr; child = child->next)
        if (HoldsLiveLeaf(child)) ++c;
    const std::string_view rest = text.substr(digits);
    return c == m || (rest == "+" && c > m) || (rest == "-" && c < m);
}

// A label against a climbing test's text: a trailing "'" asks for a primed
// label and is not compared.
bool LabelAnswers(const ParseTreeNode* node, std::string_view text) {
    if (!text.empty() && text.back() == '\'') {
        if (!node->IsPrimed()) return false;
        text.remove_suffix(1);
    }
    return NameMatches(LabelName(node->label), text);
}

}  // namespace

TransferPattern::TransferPattern(TransferRun& run, const TransferRule& rule)
    : run_(run), rule_(rule), elements_(run.tables.Elements(rule)) {
    entersSkips_.resize(elements_.size());
    bindings_.resize(elements_.size());
    for (size_t k = 0; k < elements_.size(); ++k)
        for (const PatternItem& item : run_.tables.Items(elements_[k]))
            if (!item.IsAction() && item.Kind() == test::kEnterSkips) entersSkips_[k] = true;
}

TransferPattern::~TransferPattern() { ReleaseSaved(); }

// An opaque node can itself be tested by an element, but the walk does not go below it, and passes
// over it even where no gap is allowed.
bool TransferPattern::IsOpaque(const ParseTreeNode* node, int k) const {
    const std::int32_t label = node->label;
    return label == kLabelCloseQ || label == kLabelGone || label == kLabelOpenQ ||
           (label == kLabel5Skip && !entersSkips_[size_t(k)]);
}

bool TransferPattern::TestElement(int k, ParseTreeNode* node) {
    for (const PatternItem& item : run_.tables.Items(elements_[size_t(k)]))
        if (!item.IsAction() && !TestItem(item, node)) return false;
    return true;
}

// Bindings are cleared first because an optional element does not write its slot: a null left
// after success belongs to such an element.
bool TransferPattern::MatchAt(ParseTreeNode* x) {
    std::fill(bindings_.begin(), bindings_.end(), nullptr);
    if (!TestElement(0, x)) return false;
    limit_ = int(elements_.size());
    if (!MatchFrom(x, 1, elements_[0].AttachMode())) return false;
    bindings_[0] = x;
    return true;
}

// Places element k and those after it, p being the last node placed. A candidate counts only if
// the rest can be placed from it; otherwise the search goes on to the next one. Bindings are
// written as the recursion returns from success, so a failed attempt leaves none behind.
bool TransferPattern::MatchFrom(ParseTreeNode* p, int k, int previousAttach, bool repeated) {
    if (k >= limit_) return true;
    const PatternElement& element = elements_[size_t(k)];
    // An element repeated from its own node may not match there again: it
    // would repeat without end.
    const bool sameNode = !repeated && (previousAttach == kAttachShareWithNext ||
                                        element.AttachMode() == kAttachSameAsPrevious);
    if (!sameNode && AtTopLevel(p)) return false;
    const uint8_t gap = element.GapMode();
    const bool gaps = gap == kGapAny || gap == kGapClause;
    const bool clauseLimit = gap == kGapClause;
    const bool repeatable = gap == kGapOptional;
    // The optional element is first tried with no occurrence. After a match k stays the same, so
    // the next call again tries to move on first, and the fewest repeats that work win.
    if (repeatable && MatchFrom(p, k + 1, previousAttach)) return true;
    const int next = repeatable ? k : k + 1;
    const bool nextRepeated = repeatable;
    auto bind = [&](ParseTreeNode* node) {
        if (!repeatable) bindings_[size_t(k)] = node;
        return true;
    };

    const bool pOpaque = IsOpaque(p, k);
    if (sameNode) {
        if (TestElement(k, p)) {
            if (MatchFrom(p, next, element.AttachMode(), nextRepeated)) return bind(p);
        } else if (!pOpaque && !gaps) {
            // Only a plain failure without a gap ends the attempt. If p is opaque, or passes while
            // the later elements fail, the walk below still goes on from p.
            return false;
        }
    }

    const ParseTreeNode* pParent = p->Parent();
    ParseTreeNode* s = p;
    int open = 0;
    // Without a gap the candidates begin right after p ends: the next sibling of p, or of its
    // nearest ancestor that has one, then the chain of first children below it. With a gap the
    // walk runs on through the tree in order.
    for (;;) {
        while (s->next == nullptr) {
            ParseTreeNode* parent = s->Parent();
            if (parent == nullptr) return false;
            // The count in open is of clauses entered since p and not yet left. Falling from 0 to
            // -1 means climbing out of a clause that holds p, which ends the search. A parent of p
            // that has p's own label is not counted.
            if (clauseLimit && IsInCategory(kClauseClass, parent->label) &&
                !(parent == pParent && parent->label == p->label)) {
                if (--open < 0) return false;
            }
            s = parent;
        }
        s = s->next;
        // Enter s and its leftmost descendants until one matches or the walk
        // must go on to a later sibling.
        for (;;) {
            // Nodes inside a clause entered on the way are passed untested unless p is opaque. The
            // outermost clause node itself is still tested, since open is raised only after its
            // test.
            const bool tested = !(clauseLimit && open > 0 && !pOpaque);
            if (tested && TestElement(k, s) &&
                MatchFrom(s, next, element.AttachMode(), nextRepeated))
                return bind(s);
            if (IsOpaque(s, k)) break;
            if (clauseLimit && IsInCategory(kClauseClass, s->label)) ++open;
            if (s->child != nullptr) {
                s = s->child;
                continue;
            }
            if (!gaps) return false;
            break;
        }
    }
}

bool TransferPattern::TestItem(const PatternItem& item, ParseTreeNode* node) {
    const char* text = run_.tables.ItemText(item);
    switch (item.Kind()) {
        case test::kLabel:
            return NameMatches(LabelName(node->label), text);
        case test::kWordSlot:
            return WordSlotAgrees(node->Word(int(item.operand)), text);
        case test::kForm:
            return NameMatches(FormName(node->formIndex), text);
        case test::kAncestors:
        case test::kAncestorsToo:
            return AncestorsCarry(node, text);
        case test::kJapanese:
            if (node->japanese.empty()) return std::string_view(text) == "*";
            return NameMatches(node->japanese, text);
        case test::kEntryWord:
            return node->sense && node->sense->finePOS &&
                   NameMatches(node->sense->finePOS.GetEntry().GetHeadword(), text);
        case test::kGroupWord:
        case test::kGroupWordNoCase: {
            if (!node->sense || !node->sense->finePOS) return false;
            FinePOS_EX leader = node->sense->finePOS.GetCFLeader();
            return leader && NameMatches(leader.GetEntry().GetHeadword(), text,
                                         item.Kind() == test::kGroupWordNoCase);
        }
        case test::kSemantic: {
            const std::int16_t code = ParseSemanticSlots(text)[0].atoms[0];
            return code != 0 && SemanticRecordHolds(node->heads[0], code, run_.relations);
        }
        case test::kFirstIn:
            return ClimbFinds(node, text, false);
        case test::kLastIn:
            return ClimbFinds(node, text, true);
        case test::kSave:
        case transfer_action::kPaste:
        case test::kAlways:
        case test::kEnterSkips:
            return true;
        case test::kChildren:
            return ChildCountAgrees(node, text);
        case test::kOpens:
            return Opens(node, text);
        case test::kCloses:
            return Closes(node);
        case test::kJapaneseLike:
            return !node->japanese.empty() && WildcardMatches(node->japanese, text);
        case test::kSemanticRecord0:
        case test::kSemanticRecord0 + 1:
        case test::kSemanticRecord2: {
            // The distance from kSemanticRecord0 is the index into heads, so these kinds must keep
            // their numbering. The codes up to the first 0 must all hold, and a text without codes
            // passes, whereas kSemantic looks at one code and fails without it.
            const HeadRecord& record = node->heads[size_t(item.Kind() - test::kSemanticRecord0)];
            const WorkingSemanticSlots slots = ParseSemanticSlots(text);
            for (std::int16_t code : slots[0].atoms) {
                if (code == 0) break;
                if (!SemanticRecordHolds(record, code, run_.relations)) return false;
            }
            return true;
        }
        default:
            return false;
    }
}

// Names are taken from the nearest ancestor upward. For "A B" the parent must answer to A and the
// parent of that node to B, though primed levels repeating the category just below them may lie
// between. The first fit for a name is kept, and higher ones are not tried.
bool TransferPattern::AncestorsCarry(const ParseTreeNode* node, const char* text) const {
    std::string_view names = text;
    const ParseTreeNode* below = node;
    size_t pos = 0;
    for (;;) {
        while (pos < names.size() && names[pos] == ' ') ++pos;
        if (pos >= names.size()) return true;
        size_t end = names.find(' ', pos);
        if (end == std::string_view::npos) end = names.size();
        const std::string_view name = names.substr(pos, end - pos);
        pos = end;
        const ParseTreeNode* ancestor = below->Parent();
        while (ancestor != nullptr && !NameMatches(LabelName(ancestor->label), name)) {
            // Only a primed level of the same category may be passed over.
            if (!ancestor->IsPrimed() || ancestor->label != below->label) return false;
            below = ancestor;
            ancestor = ancestor->Parent();
        }
        if (ancestor == nullptr) return false;
        below = ancestor;
    }
}

// Climbs as long as each node on the path is the first, or with lastChild the last, among its
// siblings, and succeeds at the first ancestor that answers to the text. An empty text asks for
// that edge all the way to the root.
bool TransferPattern::ClimbFinds(const ParseTreeNode* node, const char* text,
                                 bool lastChild) const {
    const std::string_view want = text;
    if (want == "*") return true;
    for (const ParseTreeNode* n = node;;) {
        if (lastChild) {
            if (n->next != nullptr) return false;
        } else {
            // The link test stops at the first child, whose back is the parent. GONE siblings in
            // front do not keep a node from being first.
            for (const ParseTreeNode* before = n; before->back != nullptr &&
                                                  before->back->next == before;
                 before = before->back)
                if (before->back->label != kLabelGone) return false;
        }
        const ParseTreeNode* parent = n->Parent();
        if (parent == nullptr) return want.empty();
        if (!want.empty() && LabelAnswers(parent, want)) return true;
        n = parent;
    }
}

// Collects, nearest first, the matching ancestors that begin with this node. The text is kept
// because Closes is given none of its own.
bool TransferPattern::Opens(ParseTreeNode* node, const char* text) {
    opened_.clear();
    openedText_ = text;
    for (ParseTreeNode* n = node; IsFirstChild(n); n = n->back)
        if (NameMatches(LabelName(n->back->label), openedText_)) opened_.push_back(n->back);
    return !opened_.empty();
}

bool TransferPattern::Closes(ParseTreeNode* node) {
    std::vector<ParseTreeNode*> closed;
    for (ParseTreeNode* n = node; n->next == nullptr;) {
        ParseTreeNode* parent = n->Parent();
        if (parent == nullptr) break;
        if (NameMatches(LabelName(parent->label), openedText_)) closed.push_back(parent);
        n = parent;
    }
    // An ancestor qualifies when the opening node begins it and this node ends it. As opened_ runs
    // from the nearest upward, found_ is the smallest such ancestor.
    for (ParseTreeNode* opened : opened_)
        if (std::find(closed.begin(), closed.end(), opened) != closed.end()) {
            found_ = opened;
            return true;
        }
    return false;
}

}  // namespace pennaro
