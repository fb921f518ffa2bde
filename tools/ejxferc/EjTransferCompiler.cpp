// Compiles transfer rule sources into the transfer table file that the engine
// loads:
//   pennaro_ejxferc <output> <source>...
// The sources are read in the order given.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/ej/transfer/TransferCompiler.h"
#include "engine/ej/transfer/TransferTableFile.h"
#include "tools/common/ToolUsage.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw pennaro::TransferCompileError("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

constexpr char kUsage[] =
    "usage: pennaro_ejxferc OUTPUT SOURCE...\n"
    "Compiles transfer rule sources into the engine's rule table.\n";

int main(int argc, char** argv) {
    if (pennaro::tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    if (argc < 3) return pennaro::tools::UsageError(kUsage);
    try {
        std::vector<pennaro::TransferSource> sources;
        for (int i = 2; i < argc; ++i) sources.push_back({argv[i], ReadFile(argv[i])});
        auto tables = pennaro::CompileTransferRules(sources);
        std::string bytes = pennaro::SerializeTransferTables(*tables);
        // Written beside the target and renamed over it, so an interrupted
        // build never leaves a half-written table file.
        std::string temp = std::string(argv[1]) + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            out.flush();
            if (!out) throw pennaro::TransferCompileError("cannot write " + temp);
        }
        std::filesystem::rename(temp, argv[1]);
        std::cout << argv[1] << ": " << tables->RuleCount() << " rules, "
                  << tables->UnconditionalCount() << " before the number rules\n";
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
