/*
 * Turns the score graph of a parsed sentence into a tree of ParseTreeNode objects with Japanese
 * text at the words. BuildTree picks a root and alternative from the k-best store, or the first
 * root when codes are not followed, and BuildTreeNode goes down from there, finding at each node
 * which analysis and which alternatives of the children to take. Leaf texts of unanalysed segments
 * are set in a second pass, once the tree is whole. Lexical choices also read and may update the
 * chart cell's representative, so building a tree can change the sentence.
 */
#include "engine/ej/parsetree/ParseTreeBuilder.h"

#include "engine/ej/features/FeatureStrings.h"
#include "engine/ej/lookup/LexicalLookup.h"
#include "engine/ej/lookup/PosSegments.h"
#include "engine/ej/lookup/PosSettingMatch.h"
#include "engine/ej/parse/ScoreWalkers.h"
#include "engine/ej/parsetree/LexicalText.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

constexpr int kPrepositionCode = 31;  // a variant-5 entry of this code gives its first translation

Paraphrase_EX FirstParaphrase(const FinePOS_EX& finePOS) {
    auto it = finePOS.GetParaphrases();
    return it.AtEnd() ? Paraphrase_EX() : it.Current();
}

void SetSourceExtent(ParseTreeNode& tree, const ScoreGraphNode& node, const SentenceAnalysis& sentence) {
    const ScoreGraphNode::Extent extent = ScoreGraphNode::SourceExtent(node, sentence);
    tree.sourceStart = extent.start;
    tree.sourceEnd = extent.end;
}

}  // namespace

ParseTreeBuilder::ParseTreeBuilder(SentenceAnalysis& sentence, const GrammarTables& grammar)
    : sentence_(sentence), grammar_(grammar) {}

std::string ParseTreeBuilder::SourceText(std::uint16_t first, std::uint16_t last) const {
    const auto& tokens = sentence_.tokens;
    if (last >= tokens.size() || first > last) return {};
    if (sentence_.tokenTexts) {
        const std::u16string wide = sentence_.SourceText(tokens[first].id, tokens[last].id);
        return ConvertWideToCp932String(wide.c_str());
    }
    // Without the pipeline's texts the tokens' own texts stand in.
    std::string text;
    for (std::size_t t = first; t <= last; ++t) {
        text += tokens[t].text;
        if (t < last && tokens[t].spaceAfter) text += ' ';
    }
    return text;
}

bool ParseTreeBuilder::FollowsCodes() const {
    // In single-best mode, or without a store, there are no codes to decode, and the first root
    // and first analyses are taken.
    return !sentence_.IsSingleBest() && sentence_.parse.HasStore();
}

ParseTreeNode* ParseTreeBuilder::BuildTree() {
    if (sentence_.roots.empty()) return nullptr;
    RootChoice choice{sentence_.roots.front(), 0};
    if (FollowsCodes()) {
        choice = DecodeRootCode(sentence_, sentence_.parse.alternativeIndex);
        if (!choice.root) return nullptr;
    }
    ParseTreeNode* tree = BuildTreeNode(*choice.root, choice.alternative);
    // This pass needs the finished tree: FinishLeaf looks down through children and then releases
    // them.
    FinishLexicalLeaves(tree);
    return tree;
}

// Recursive, one call per node on the chosen path; the caller takes over the new node. The
// alternative is a place in this node's own k-best list, and decoding it gives the places to use
// in the children's lists.
ParseTreeNode* ParseTreeBuilder::BuildTreeNode(const ScoreGraphNode& node, int alternative) {
    auto* tree = new ParseTreeNode();
    tree->label = node.category;
    if (node.features)
        for (int g = 0; g < ParseTreeNode::kWordSlots; ++g)
            tree->SetWord(g, FeatureGroupToString(grammar_.Features(), node.features, unsigned(g)));
    if (node.keyFlags & kNodePrimed) tree->labelFlags |= ParseTreeNode::kPrimed;
    if (node.keyFlags & kNodeRestrictedCell) tree->labelFlags |= ParseTreeNode::kRestrictedRules;
    tree->spanLengthMinus1 = node.lengthMinusOne;
    tree->lastWord = node.last;
    // The tree keeps a plain pointer to the graph node, so the graph must outlive any use of it.
    tree->graphNode = &node;

    const ChartCell& cell = sentence_.chart.Cell(node.First(), node.last);
    const bool lexical = node.keyFlags & kNodeLexical;
    if (cell.flags & ChartCell::kFellBackToSegmentEntries) {
        if (lexical || SegmentAllowsCategory(cell.segmentType, node.category)) tree->labelFlags |= ParseTreeNode::kSegmentLeaf;
    }
    if (lexical && node.choice) {
        tree->labelFlags |= ParseTreeNode::kLexical;
        tree->sense = std::make_unique<DictionaryChoice>(*node.choice);
        SetLexicalChoice(*tree, *node.choice);
        SetSourceExtent(*tree, node, sentence_);
        // Tested after SetLexicalChoice, because the prefix depends on the text set there: a text
        // that starts with a brace, such as one made up from the headword, does not get it.
        if (IsElongatedSpelling(SourceText(node.First(), node.last)) && !tree->japanese.starts_with('{'))
            tree->japanese.insert(0, kElongationPrefix);
    } else if (node.keyFlags & kNodeNoUsableItem) {
        tree->japanese = SourceText(node.First(), node.last);
        tree->formIndex = tree->formIndexCopy = kFormNoun;
        SetSourceExtent(*tree, node, sentence_);
    }
    tree->heads = node.heads;

    // Without a store (single-best mode) the node's first analysis, whose
    // children take their first too.
    AnalysisChoice choice{node.analyses, 0, 0};
    if (FollowsCodes() && node.analyses) choice = DecodeNodeCode(sentence_, node, alternative);
    const NodeAnalysis* analysis = choice.analysis;
    if (!analysis) return tree;
    const std::uint16_t row = std::uint16_t(analysis->ruleRow);
    // Rows 0, kNoRuleNumber and those past the table have no rule to look up and are kept as they
    // are; others are replaced by the rule's score row.
    tree->ruleId = (row == 0 || row == kNoRuleNumber || row >= grammar_.RuleRowCount()) ? row
                                                                                         : grammar_.Rule(row).scoreRow;
    if (!analysis->left) return tree;
    ParseTreeNode* left = BuildTreeNode(*analysis->left, choice.left);
    tree->child = left;
    left->back = tree;
    if (analysis->right) ParseTreeNode::SetNext(left, BuildTreeNode(*analysis->right, choice.right));
    return tree;
}

void ParseTreeBuilder::SetChoiceText(ParseTreeNode& tree, const DictionaryChoice& choice) {
    const auto& tokens = sentence_.tokens;
    const std::string surface = tree.lastWord < tokens.size() ? tokens[tree.lastWord].text : std::string();
    LexicalText text = ChoiceText(choice.finePOS, choice.paraphrase, tree.label, surface);
    tree.japanese = std::move(text.text);
    tree.secondText = std::move(text.second);
    tree.formIndex = tree.formIndexCopy = text.form;
}

void ParseTreeBuilder::SetLexicalChoice(ParseTreeNode& tree, const DictionaryChoice& choice) {
    // The cell's representative: the word a user dictionary prefers there.
    ChartCell& cell = sentence_.chart.Cell(tree.FirstWord(), tree.lastWord);
    if (!cell.representative || !*cell.representative) return SetChoiceText(tree, choice);
    // A reference into the cell: the assignment below changes what later words and later trees see
    // at the same span.
    FinePOS_EX& remembered = *cell.representative;
    if (!remembered.IsSame(choice.finePOS) &&
        LexicalLookup::PreferChoice(sentence_, &choice.finePOS, &remembered) == 0)
        remembered = choice.finePOS;
    const auto fromRemembered = [&] {
        DictionaryChoice source{remembered, choice.paraphrase};
        // For the preposition code the node's translation is replaced by the remembered sense's
        // first; if it has none, the empty paraphrase makes ChoiceText fall back to the headword.
        if (remembered.GetPOS() == kPrepositionCode) source.paraphrase = FirstParaphrase(remembered);
        SetChoiceText(tree, source);
    };
    if (LexicalLookup::EffectiveVariant(sentence_, remembered) == 5) {
        fromRemembered();
        tree.labelFlags |= ParseTreeNode::kChoiceFlag20;
    } else if (MatchesPOSSetting(remembered, choice.finePOS)) {
        const bool other = !remembered.IsSame(choice.finePOS);
        fromRemembered();
        if (other) tree.labelFlags |= ParseTreeNode::kChoiceFlag80;
    } else {
        SetChoiceText(tree, choice);
    }
}

void ParseTreeBuilder::FinishLeaf(ParseTreeNode& node) {
    ParseTreeNode* leaf = &node;
    if (sentence_.showArts == 0) {
        // Goes down while a child covers the same words, so that the text lands on the lowest node
        // of a chain with one span. With showArts other than 0 the flagged node itself becomes the
        // leaf.
        for (bool descended = true; descended;) {
            descended = false;
            for (ParseTreeNode* c = leaf->child; c; c = c->next) {
                if (c->spanLengthMinus1 == leaf->spanLengthMinus1 && c->lastWord == leaf->lastWord) {
                    leaf = c;
                    descended = true;
                    break;
                }
            }
        }
    }
    SetSegmentLeafText(SourceText(leaf->FirstWord(), leaf->lastWord), leaf->label, leaf->japanese, leaf->formIndex);
    leaf->ruleId = ParseTreeNode::kNoRule;
    // The children go because the leaf now stands for all its source words at once; keeping them
    // would leave the same words in the tree twice.
    ParseTreeNode::ReleaseTree(leaf->child);
}

void ParseTreeBuilder::FinishLexicalLeaves(ParseTreeNode* tree) {
    for (ParseTreeNode* node = tree; node; node = node->next) {
        if (node->labelFlags & ParseTreeNode::kSegmentLeaf) FinishLeaf(*node);
        FinishLexicalLeaves(node->child);
    }
}

}  // namespace pennaro
