#include "engine/ej/shaping/ConversionCodes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <utility>
#include <vector>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/shaping/RuleLookup.h"
#include "engine/ej/shaping/TreeEdits.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

using namespace shaping;

bool StartsWithSmallLetter(const std::string& text) { return !text.empty() && text[0] >= 'a' && text[0] <= 'z'; }

// A new node of a code: labelled by the code's text, or carrying it as its
// Japanese text when it starts with a small letter.
ParseTreeNode* NewCodeNode(const ConversionCode& code) {
    if (StartsWithSmallLetter(code.text)) {
        ParseTreeNode* node = NewInsertedNode(0);
        node->japanese = code.text;
        return node;
    }
    const int label = CategoryCodeOfName(code.text);
    return NewInsertedNode(label >= 0 ? label : kFirstUnlistedCategory);
}

ConversionResult ReplaceBySource(ParseTreeNode* node, const SentenceAnalysis& analysis) {
    const std::size_t first = node->FirstWord();
    const std::size_t last = node->lastWord;
    if (first <= last && last < analysis.tokens.size()) {
        const std::u16string text = analysis.BracedSourceText(analysis.tokens[first], analysis.tokens[last]);
        node->japanese = ConvertWideToCp932String(text.c_str());
    }
    ParseTreeNode::ReleaseTree(node->child);
    return ConversionResult::kApplied;
}

// Wraps s: a copy of it with its texts, form, sense and children becomes its
// only child.
void Wrap(ParseTreeNode* s) {
    ParseTreeNode* copy = ParseTreeNode::CopyNode(s);
    copy->child = s->child;
    if (copy->child != nullptr) copy->child->back = copy;
    s->child = nullptr;
    ParseTreeNode::FreeTexts(s);
    s->formIndex = 0;
    s->AppendChild(copy);
}

class CodeBuilder {
public:
    CodeBuilder(ParseTreeNode* node, const ConversionCode& code) : node_(node), code_(code) {}

    ConversionResult Run() {
        std::size_t children = 0;
        for (const ParseTreeNode* child = node_->child; child != nullptr; child = child->next) ++children;
        if (children < code_.termCount) return ConversionResult::kNotEnoughTerms;
        if (children > code_.termCount && !code_.extraTerms) return ConversionResult::kTooManyTerms;

        ParseTreeNode* rest = node_->child;
        node_->child = nullptr;
        if (rest != nullptr) rest->back = nullptr;
        terms_.assign(code_.termCount + 1, nullptr);
        for (std::size_t n = 1; n <= code_.termCount; ++n) {
            terms_[n] = rest;
            rest = ParseTreeNode::DetachNext(rest);
        }
        if (code_.nestCount == 0) {
            for (std::uint16_t item : code_.items) Append(Build(item));
        } else {
            BuildNested();
        }
        // Children beyond the terms follow the last built node.
        node_->AppendChild(rest);
        for (std::size_t n = 1; n <= code_.termCount; ++n)
            if (terms_[n] != nullptr) ParseTreeNode::ReleaseTree(terms_[n]);
        return ConversionResult::kApplied;
    }

private:
    // Item n takes term n once; a new-node item makes a node; anything else
    // adds nothing.
    ParseTreeNode* Build(std::uint16_t item) {
        if (item == kConversionNewNode) return NewCodeNode(code_);
        if (item >= 1 && item <= code_.termCount) return std::exchange(terms_[item], nullptr);
        return nullptr;
    }

    void Append(ParseTreeNode* built) {
        if (built != nullptr) node_->AppendChild(built);
    }

    void BuildNested() {
        const auto& items = code_.items;
        std::size_t next = 0;
        const std::size_t group = std::size_t(code_.firstGroup) + 1;
        for (; next < items.size() && next < group; ++next) Append(Build(items[next]));
        ParseTreeNode* s = node_->LastChild();
        if (s != nullptr && code_.wrap) Wrap(s);
        std::vector<ParseTreeNode*> nested;
        const int nestCount = std::abs(int(code_.nestCount));
        for (int k = 0; k < nestCount && next < items.size(); ++k, ++next)
            if (ParseTreeNode* built = Build(items[next])) nested.push_back(built);
        if (s == nullptr) {
            // Nothing to nest under: they stay at this level.
            for (ParseTreeNode* built : nested) Append(built);
        } else if (code_.nestCount > 0) {
            for (ParseTreeNode* built : nested) s->AppendChild(built);
        } else {
            for (auto built = nested.rbegin(); built != nested.rend(); ++built) InsertFirstChild(s, *built);
        }
        for (; next < items.size(); ++next) Append(Build(items[next]));
    }

    ParseTreeNode* node_;
    const ConversionCode& code_;
    std::vector<ParseTreeNode*> terms_;  // 1-based; taken terms are none
};

// The first inserted node with the label below `node`, in pre-order through
// inserted nodes only, that has not been a target yet.
ParseTreeNode* FindTarget(ParseTreeNode* node, std::uint16_t label, const std::vector<ParseTreeNode*>& used) {
    return WalkInsertedRegion(node, [&](ParseTreeNode* candidate) {
        return IsInserted(candidate) && candidate->label == label &&
               std::find(used.begin(), used.end(), candidate) == used.end();
    });
}

void RunSteps(ParseTreeNode* node, std::span<const ConversionStep> steps, int pass,
              const SentenceAnalysis& analysis, const GrammarTables& grammar) {
    const auto separator = std::find_if(steps.begin(), steps.end(), [](const ConversionStep& step) {
        return step.code == kConversionPassSeparator;
    });
    std::span<const ConversionStep> run;
    if (pass == 0) {
        run = std::span<const ConversionStep>(steps.begin(), separator);
    } else if (separator != steps.end()) {
        run = std::span<const ConversionStep>(separator + 1, steps.end());
    }
    std::vector<ParseTreeNode*> used;
    for (const ConversionStep& step : run) {
        ParseTreeNode* target = node;
        if (step.pathLabel != 0) {
            target = FindTarget(node, step.pathLabel, used);
            if (target == nullptr) return;
            used.push_back(target);
        }
        ApplyConversionCode(target, step.code, analysis, grammar);
    }
}

}  // namespace

ConversionResult ApplyConversionCode(ParseTreeNode* node, std::uint16_t code, const SentenceAnalysis& analysis,
                                     const GrammarTables& grammar) {
    const ConversionCode* definition = grammar.FindConversionCode(code);
    if (definition == nullptr) return ConversionResult::kUnknownCode;
    if (definition->termCount == kConversionSourceText) return ReplaceBySource(node, analysis);
    return CodeBuilder(node, *definition).Run();
}

bool ApplyConversionCodes(ParseTreeNode* root, const SentenceAnalysis& analysis, int pass,
                          const GrammarTables& grammar) {
    if (root == nullptr) return true;
    // Reverse pre-order: every node after its descendants. Steps change only
    // the subtree of their node, which has been visited already.
    for (ParseTreeNode* node : ReversePreOrder(root)) {
        const GrammarRuleInfo* info = RuleInfoOf(node, grammar);
        if (info != nullptr) RunSteps(node, grammar.Steps(*info), pass, analysis, grammar);
    }
    return true;
}

std::string ConversionDiagnostic(ConversionResult result, std::uint16_t code) {
    char text[64];
    switch (result) {
        case ConversionResult::kNotEnoughTerms:
            std::snprintf(text, sizeof text, "Data lacks enough terms for conv code %d", int(code));
            return text;
        case ConversionResult::kTooManyTerms:
            std::snprintf(text, sizeof text, "Too many data terms for conv code %d", int(code));
            return text;
        default:
            return {};
    }
}

}  // namespace pennaro
