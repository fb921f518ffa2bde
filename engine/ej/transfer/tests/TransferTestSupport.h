#pragma once
// Running rules written as text over trees written as text.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ej/transfer/TransferCompiler.h"
#include "engine/ej/transfer/TransferInterpreter.h"
#include "engine/ej/transfer/TransferSemantics.h"
#include "engine/ej/transfer/tests/TransferTestTree.h"

namespace pennaro::transfer_test_support {

// human and animal are kinds of animate, animate of organism, plant of
// organism, organism of entity.
class TestRelations : public SemanticCodeRelations {
  public:
    std::vector<std::uint16_t> KindsOf(std::uint16_t code) const override;
};
const TestRelations& Relations();

std::unique_ptr<TransferTables> CompileRules(const std::string& utf8);

// A copy of the tables with one item's data changed, to reach kinds and
// selectors the rule language does not write.
std::unique_ptr<TransferTables> WithItem(const TransferTables& tables, std::uint32_t item,
                                         const std::function<void(PatternItem&, std::string& texts)>& change);
// The tables' item index of item i of element e of rule r.
std::uint32_t ItemIndex(const TransferTables& tables, std::uint32_t rule, std::uint32_t element,
                        std::uint32_t item);

struct RunResult {
    std::string tree;
    std::uint32_t stoppedAt = 0;
};
RunResult RunRules(const TransferTables& tables, const std::string& tree,
              const TransferOptionBlock& options = {}, bool fragment = false);

}  // namespace pennaro::transfer_test_support
