/*
 * Compiles rules from text, runs them over a tree given as text, and returns the changed tree as
 * text with the index where the run stopped. RunRules owns the tree from parsing to release, so
 * callers handle no nodes. ItemIndex turns positions within a rule into the table-wide index that
 * WithItem takes.
 */
#include "engine/ej/transfer/tests/TransferTestSupport.h"

#include "engine/ej/data/SemanticAtoms.h"

namespace pennaro::transfer_test_support {

using namespace transfer_test_tree;

// Lists all the wider kinds, not just the nearest: human gives animate, organism and entity. A
// code with none gives an empty list.
std::vector<std::uint16_t> TestRelations::KindsOf(std::uint16_t code) const {
    auto is = [&](const char* name) { return code == SemanticAtomCode(name); };
    auto codes = [](std::initializer_list<const char*> names) {
        std::vector<std::uint16_t> out;
        for (const char* name : names) out.push_back(std::uint16_t(SemanticAtomCode(name)));
        return out;
    };
    if (is("human") || is("animal")) return codes({"animate", "organism", "entity"});
    if (is("animate") || is("plant")) return codes({"organism", "entity"});
    if (is("organism")) return codes({"entity"});
    return {};
}

const TestRelations& Relations() {
    static const TestRelations relations;
    return relations;
}

std::unique_ptr<TransferTables> CompileRules(const std::string& utf8) {
    return CompileTransferRules({{"test", utf8}});
}

std::unique_ptr<TransferTables> WithItem(
    const TransferTables& tables, std::uint32_t item,
    const std::function<void(PatternItem&, std::string& texts)>& change) {
    // The change is made on a copy and goes through the constructor again, so a changed item that
    // breaks the table rules throws here, before any run.
    TransferTableData data = tables.Data();
    change(data.items.at(item), data.texts);
    return std::make_unique<TransferTables>(std::move(data));
}

std::uint32_t ItemIndex(const TransferTables& tables, std::uint32_t rule, std::uint32_t element,
                        std::uint32_t item) {
    const TransferRule& r = tables.Rule(rule);
    return tables.Data().elements.at(r.firstElement + element).firstItem + item;
}

RunResult RunRules(const TransferTables& tables, const std::string& tree,
              const TransferOptionBlock& options, bool fragment) {
    ParseTreeNode* root = ParseTree(tree);
    RunResult result;
    result.stoppedAt = ApplyTransferRules(root, tables, options, fragment, &Relations());
    // The text must be taken before the release, which frees the nodes it is read from.
    result.tree = TreeText(root);
    ParseTreeNode::ReleaseTree(root);
    return result;
}

}  // namespace pennaro::transfer_test_support
