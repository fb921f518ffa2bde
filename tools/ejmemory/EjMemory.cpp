// ejmemory: creates, fills, searches, checks and repairs translation-memory
// archives. See MemoryTool.h.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/ToolUsage.h"
#include "tools/ejmemory/MemoryTool.h"

int main(int argc, char** argv) {
    if (pennaro::tools::PrintHelpIfAsked(argc, argv, pennaro::tools::kEjMemoryUsage)) return 0;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        if (!(i == 1 && std::string(argv[i]) == "--")) arguments.emplace_back(argv[i]);
    return pennaro::tools::RunEjMemory(arguments, stdout, stderr);
}
