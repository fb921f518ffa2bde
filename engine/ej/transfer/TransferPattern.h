#pragma once
// The state of one rule's pattern over one tree: the element bindings, the
// saved copies, and what the opening and closing tests found. Internal to the
// interpreter.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/ej/transfer/TransferKeys.h"
#include "engine/ej/transfer/TransferOptions.h"
#include "engine/ej/transfer/TransferTables.h"
#include "engine/ej/tree/ParseTreeNode.h"

namespace pennaro {

class SemanticCodeRelations;

// What every rule of one run shares.
struct TransferRun {
    const TransferTables& tables;
    const TransferOptionBlock& options;
    const SemanticCodeRelations* relations;
    ParseTreeNode*& root;
    TransferKeySet keys;
    std::uint32_t insertions = 0;
};

class TransferPattern {
  public:
    TransferPattern(TransferRun& run, const TransferRule& rule);
    ~TransferPattern();
    TransferPattern(const TransferPattern&) = delete;
    TransferPattern& operator=(const TransferPattern&) = delete;

    // Whether the whole pattern matches with element 0 at x; on success every
    // element that keeps a binding is bound.
    bool MatchAt(ParseTreeNode* x);
    // Carries out the actions of a match found by MatchAt(x). Returns the node
    // the scan goes on from: x, or the node that was emptied around it.
    ParseTreeNode* Apply(ParseTreeNode* x);

  private:
    bool TestElement(int k, ParseTreeNode* node);
    bool TestItem(const PatternItem& item, ParseTreeNode* node);
    bool MatchFrom(ParseTreeNode* p, int k, int previousAttach, bool repeated = false);
    bool IsOpaque(const ParseTreeNode* node, int k) const;

    // Tests of more than one line.
    bool AncestorsCarry(const ParseTreeNode* node, const char* text) const;
    bool ClimbFinds(const ParseTreeNode* node, const char* text, bool lastChild) const;
    bool Opens(ParseTreeNode* node, const char* text);
    bool Closes(ParseTreeNode* node);

    // Actions.
    void SaveCopies();
    void ReleaseSaved();
    ParseTreeNode* SelectTarget(ParseTreeNode* node, const PatternItem& item);
    ParseTreeNode* Insert(ParseTreeNode* target, const PatternItem& item);
    void ApplyKind(const PatternItem& item, ParseTreeNode* target);
    void MakeGone(ParseTreeNode* target);
    void SetJapanese(ParseTreeNode* target, std::string text);

    TransferRun& run_;
    const TransferRule& rule_;
    std::span<const PatternElement> elements_;
    std::vector<bool> entersSkips_;  // per element: it has a kind-23 test
    std::vector<ParseTreeNode*> bindings_;
    int limit_ = 0;
    std::array<ParseTreeNode*, kSaveSlotCount> saved_{};
    ParseTreeNode* found_ = nullptr;
    std::vector<ParseTreeNode*> opened_;
    std::string openedText_;
    // The node the scan resumes from while actions run.
    ParseTreeNode* resume_ = nullptr;
};

}  // namespace pennaro
