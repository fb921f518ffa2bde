// ejuserdict: makes, changes and inspects user dictionary files.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/ToolUsage.h"
#include "tools/ejuserdict/UserDictCommands.h"

int main(int argc, char** argv) {
    if (pennaro::tools::PrintHelpIfAsked(argc, argv, pennaro::tools::kUserDictUsage)) return 0;
    return pennaro::tools::RunUserDictCommand(std::vector<std::string>(argv + 1, argv + argc), stdout,
                                              stderr);
}
