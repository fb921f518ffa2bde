// Compiles the feature design's text sources into the feature table file
// that the engine loads:
//   pennaro_ejfeaturec <design> <category group types> <free features> <output>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/features/FeatureDesignCompiler.h"
#include "engine/ej/features/FeatureTableFile.h"
#include "tools/common/ToolUsage.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw pennaro::FeatureTableError("cannot open " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

constexpr char kUsage[] =
    "usage: pennaro_ejfeaturec DESIGN CATEGORY-GROUP-TYPES FREE-FEATURES OUTPUT\n"
    "Compiles the feature design sources into the engine's feature table.\n";

int main(int argc, char** argv) {
    if (pennaro::tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    if (argc != 5) return pennaro::tools::UsageError(kUsage);
    try {
        std::string design = ReadFile(argv[1]), categories = ReadFile(argv[2]),
                    names = ReadFile(argv[3]);
        std::vector<std::string> categoryNames;
        for (const char* const* n = pennaro::EnglishCategoryNames(); *n; ++n)
            categoryNames.emplace_back(*n);
        auto table = pennaro::CompileFeatureDesign({design, categories, names}, categoryNames);
        std::string bytes = pennaro::SerializeFeatureTable(*table);
        // Written beside the target and renamed over it, so an interrupted
        // build never leaves a half-written table.
        std::string temp = std::string(argv[4]) + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            out.flush();
            if (!out) throw pennaro::FeatureTableError("cannot write " + temp);
        }
        std::filesystem::rename(temp, argv[4]);
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
