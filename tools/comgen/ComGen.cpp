// comgen ROOT SOURCE.idl OUT_HEADER OUT_SOURCE
// Generates the C++ declarations (OUT_HEADER) and the dispatch descriptions
// (OUT_SOURCE) of an interface source. SOURCE and its imports are named
// relative to ROOT; the header is included as SOURCE with ".h" for ".idl".
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/comgen/HeaderWriter.h"
#include "tools/comgen/IdlParser.h"
#include "tools/comgen/RemoteWriter.h"
#include "tools/comgen/SourceWriter.h"
#include "tools/common/ToolUsage.h"

namespace {

// Writes only when the text changed, so dependants are not rebuilt for nothing.
bool WriteIfChanged(const std::string& path, const std::string& text) {
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (in && old.str() == text) return true;
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

constexpr char kUsage[] =
    "usage: pennaro_comgen ROOT SOURCE.idl OUT_HEADER OUT_SOURCE\n"
    "Generates the C++ header and source of an interface definition file.\n";

int main(int argc, char** argv) {
    if (pennaro::tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    if (argc != 5) return pennaro::tools::UsageError(kUsage);
    using namespace pennaro::comgen;
    try {
        Model model;
        ParseSource(argv[1], argv[2], model);
        const std::string headerName = HeaderNameOf(argv[2]);
        std::ostringstream header;
        WriteHeader(model, headerName, header);
        std::ostringstream source;
        WriteSource(model, headerName, source);
        if (!WriteIfChanged(argv[3], header.str()) || !WriteIfChanged(argv[4], source.str())) {
            std::cerr << "comgen: cannot write the output\n";
            return 1;
        }
    } catch (const ParseError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const RemoteError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
