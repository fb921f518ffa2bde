// jerules: compiles the J-to-E clause and generation rules from their
// readable source into the file the translation library reads.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/je/vendor/rules/ClauseRules.h"
#include "platform/files/AtomicFileWriter.h"
#include "tools/common/ToolUsage.h"

namespace {

constexpr char kUsage[] =
    "usage: jerules SOURCE OUT\n"
    "Checks the rule source (UTF-8) and writes the compiled rules (code page 932)\n"
    "to OUT, replacing it whole.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace pennaro;
    if (tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    if (argc != 3) return tools::UsageError(kUsage, "jerules: SOURCE and OUT are needed");
    // Binary mode hands the compiler the bytes as stored, without line-end translation.
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "jerules: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream source;
    source << in.rdbuf();
    try {
        // The argument is evaluated before the writer is called, so a rule that does not compile
        // leaves OUT untouched.
        WriteFileAtomically(argv[2], je::CompileClauseRules(source.str()));
    } catch (const je::ClauseRulesError& e) {
        // Rule errors are reported under the source's name, while other failures, such as one in
        // writing, carry the tool's name. Both exit with 1.
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "jerules: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
