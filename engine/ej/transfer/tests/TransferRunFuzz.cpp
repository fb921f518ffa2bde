// Rules of any content over trees of any shape: a rule source, a line "%%",
// then a tree in the test notation. Whatever compiles runs to its end and
// leaves a tree whose links hold together and that frees every node.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/ej/transfer/TransferCompiler.h"
#include "engine/ej/transfer/TransferInterpreter.h"
#include "engine/ej/transfer/tests/TransferTestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace pennaro;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find("\n%%\n");
    if (split == std::string::npos) return 0;
    const long alive = ParseTreeNode::LiveCount();
    std::unique_ptr<TransferTables> tables;
    ParseTreeNode* root = nullptr;
    try {
        tables = CompileTransferRules({{"fuzz", input.substr(0, split)}});
        root = transfer_test_tree::ParseTree(input.substr(split + 4));
    } catch (const TransferCompileError&) {
        return 0;
    } catch (const std::invalid_argument&) {
        return 0;
    }
    if (root == nullptr) return 0;
    for (bool fragment : {false, true}) {
        TransferOptionBlock options;
        options.showGloms = fragment ? 0 : 1;
        ApplyTransferRules(root, *tables, options, fragment,
                           &transfer_test_support::Relations());
        try {
            transfer_test_tree::TreeText(root);
        } catch (const std::logic_error&) {
            std::abort();
        }
    }
    ParseTreeNode::ReleaseTree(root);
    if (ParseTreeNode::LiveCount() != alive) std::abort();
    return 0;
}
