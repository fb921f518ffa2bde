// The resource compiler: reads a resource source and writes the C++ source
// that links its resources into a binary. A bad source is refused with its
// file and line, and the output is then left as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"
#include "tools/common/ToolUsage.h"
#include "tools/uires/ResourceSource.h"
#include "tools/uires/ResourceTableWriter.h"

namespace {

constexpr char kUsage[] =
    "usage: pennaro_uires <source.rc> <output.cpp> [--depfile <file.d>]\n"
    "  Compiles a resource source (UTF-8) into a C++ source of constant tables.\n"
    "  Files the source names are read relative to its folder. With --depfile,\n"
    "  writes the files read as a make-style dependency list of <output.cpp>.\n";

// The error_code overload makes a missing path answer false instead of throwing. Folders are
// refused too, because opening one as a stream can succeed on some platforms. An empty file counts
// as read and leaves `bytes` empty.
bool ReadWhole(const std::filesystem::path& path, std::string& bytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string EscapedForMake(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == ' ' || c == '#' || c == '\\') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

void WriteAtomically(const std::string& path, const std::string& text) {
    pennaro::AtomicFileWriter writer(path);
    writer.Write(text);
    writer.Commit();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pennaro::uires;
    if (pennaro::tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    std::string source, output, depfile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // As the last argument `--depfile` has no value to take, so it falls to the next branch
        // and is refused as an unknown option.
        if (arg == "--depfile" && i + 1 < argc) depfile = argv[++i];
        else if (arg.starts_with("--")) return pennaro::tools::UsageError(kUsage, ("unknown option " + arg).c_str());
        else if (source.empty()) source = arg;
        else if (output.empty()) output = arg;
        else return pennaro::tools::UsageError(kUsage, "too many arguments");
    }
    if (source.empty() || output.empty()) return pennaro::tools::UsageError(kUsage, "source and output are required");

    std::string text;
    if (!ReadWhole(source, text)) {
        std::fprintf(stderr, "%s: cannot read the source\n", source.c_str());
        return 1;
    }
    // A source named without a folder gives an empty path here, and `folder / name` is then just
    // the name, read from the working directory.
    const std::filesystem::path folder = std::filesystem::path(source).parent_path();
    std::vector<std::string> depends{source};
    // Called by the parser for files the source names. Each path is added to `depends` after the
    // source itself, so the list is complete only once parsing has returned.
    const FileLoader load = [&](const std::string& name, std::string& bytes) {
        const std::filesystem::path path = folder / name;
        depends.push_back(path.string());
        return ReadWhole(path, bytes);
    };
    ResourceSet set;
    SourceError error;
    // Parsing finishes before anything is written, so a refusal here leaves both the output and
    // the dependency list alone.
    if (!ParseResourceSource(text, source, load, set, error)) {
        std::fprintf(stderr, "%s\n", error.Text().c_str());
        return 1;
    }
    try {
        WriteAtomically(output, WriteResourceTable(set, source));
        // The list comes second, so it is not written when writing the table throws.
        if (!depfile.empty()) {
            std::ostringstream rule;
            rule << EscapedForMake(output) << ":";
            for (const std::string& d : depends) rule << " \\\n  " << EscapedForMake(d);
            rule << "\n";
            WriteAtomically(depfile, rule.str());
        }
    } catch (const pennaro::FileException& e) {
        std::fprintf(stderr, "%s: %s\n", output.c_str(), e.what());
        return 1;
    }
    return 0;
}
