// Compiles the text sources of the E-to-J morphology tables into the table
// file the engine loads: pennaro_ejmorphc OUTPUT SOURCE...
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/ej/morphology/MorphologySource.h"
#include "engine/ej/morphology/MorphologyTableFile.h"
#include "tools/common/ToolUsage.h"

// Reads each source in command-line order into one set of tables, resolves them, and turns them
// into bytes that are read back as a check. The bytes go to a temporary file that is renamed to
// OUTPUT at the end, so a failure before the rename leaves an existing table as it was. Errors end
// in one message and status 1.
constexpr char kUsage[] =
    "usage: pennaro_ejmorphc OUTPUT SOURCE...\n"
    "Compiles English morphology sources into the engine's morphology table.\n";

int main(int argc, char** argv) {
    if (pennaro::tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    if (argc < 3) return pennaro::tools::UsageError(kUsage);
    try {
        pennaro::MorphologyTables tables;
        for (int i = 2; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            if (!in) throw pennaro::MorphologyTableError(std::string("cannot read ") + argv[i]);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            pennaro::ReadMorphologySource(tables, text, argv[i]);
        }
        // Runs once, after the last source has been added and before the tables are serialized.
        tables.Resolve();
        const std::string bytes = pennaro::SerializeMorphologyTables(tables);
        // Checked as the engine will read it before anything is written.
        pennaro::DeserializeMorphologyTables(bytes);
        const std::string temporary = std::string(argv[1]) + ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Flushing brings a late write error to light here, and the block closes the stream
            // before the rename.
            if (!out.flush()) throw pennaro::MorphologyTableError("cannot write " + temporary);
        }
        if (std::rename(temporary.c_str(), argv[1]) != 0)
            throw pennaro::MorphologyTableError(std::string("cannot write ") + argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
