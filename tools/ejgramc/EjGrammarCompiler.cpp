// Compiles grammar sources into the grammar table file that the engine loads:
//   pennaro_ejgramc <feature table file> <output> <source>...
// The sources are read in the order given.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/grammar/GrammarCompiler.h"
#include "engine/ej/grammar/GrammarTableFile.h"
#include "tools/common/ToolUsage.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw pennaro::GrammarCompileError("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

constexpr char kUsage[] =
    "usage: pennaro_ejgramc FEATURE-TABLE OUTPUT SOURCE...\n"
    "Compiles grammar sources into the engine's grammar table.\n";

int main(int argc, char** argv) {
    if (pennaro::tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    if (argc < 4) return pennaro::tools::UsageError(kUsage);
    try {
        std::shared_ptr<const pennaro::FeatureTable> features = pennaro::LoadFeatureTable(argv[1]);
        std::vector<pennaro::GrammarSource> sources;
        for (int i = 3; i < argc; ++i) sources.push_back({argv[i], ReadFile(argv[i])});
        auto tables = pennaro::CompileGrammar(sources, features);
        std::string bytes = pennaro::SerializeGrammarTables(*tables);
        // Written beside the target and renamed over it, so an interrupted
        // build never leaves a half-written table file.
        std::string temp = std::string(argv[2]) + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            out.flush();
            if (!out) throw pennaro::GrammarCompileError("cannot write " + temp);
        }
        std::filesystem::rename(temp, argv[2]);
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
