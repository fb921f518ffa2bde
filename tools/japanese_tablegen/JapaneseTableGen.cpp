// Compiles a table source into a C++ file of constant rows.
//
// Source format (UTF-8, one record per line):
//   # comment
//   @table <Name> <RowType> <field type>...      field types: text, int, bool
//   <field>\t<field>...                           a row of the current table
// A text field is written as UTF-8 and compiled to code page 932; "_" stands
// for the empty text. An int is a decimal or 0x-prefixed number, a bool is
// yes or no. Each table becomes `const std::span<const RowType> Name`, whose
// row type the including header declares with its fields in source order.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "tools/common/ToolUsage.h"

namespace {

// One value for each type word that an @table line may use; a new one needs a branch in both
// ReadTables and CompileField.
enum class FieldType { Text, Int, Bool };

struct Table {
    std::string name;
    std::string rowType;
    std::vector<FieldType> types;
    // Each row is already a braced initialiser with as many values as `types` has, ready for
    // WriteCpp to print unchanged.
    std::vector<std::string> rows;  // C++ initialisers
};

// Thrown by helpers that do not know where they are in the source; ReadTables catches this type
// and puts the line number in front.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Strict: a text that code page 932 cannot hold is an error in the source,
// not something to replace.
std::string ToCp932(const std::string& utf8) {
    // Encodes the text and decodes it again. Comparing the result with the start rejects a
    // character that was swapped for a similar one, which a successful encoding alone might not
    // reveal.
    auto wide = pennaro::DecodeCodePage(utf8, pennaro::kCodePageUtf8);
    auto narrow = wide ? pennaro::EncodeCodePage(*wide, pennaro::kCodePageShiftJis) : std::nullopt;
    auto back =
        narrow ? pennaro::DecodeCodePage(*narrow, pennaro::kCodePageShiftJis) : std::nullopt;
    // `back` is empty when any of the three conversions failed, so past this test both `wide` and
    // `narrow` hold a value.
    if (!back || *back != *wide) throw SourceError("text has no code page 932 form: " + utf8);
    return *narrow;
}

// Empty pieces are kept, so two separators in a row give an empty field and the columns stay in
// place. For the same reason a doubled space in an @table line is an error, not ignored.
std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        auto pos = line.find(sep, start);
        parts.push_back(line.substr(start, pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return parts;
}

// Octal escapes never run into a following digit beyond three places.
std::string CppLiteral(const std::string& bytes) {
    // The byte count is written out as well, so a zero byte would not cut the text short. The
    // bytes 83 41 (hex) become "\203A" with length 2.
    std::string lit = "std::string_view(\"";
    for (unsigned char c : bytes) {
        // The second byte of a code page 932 character can be a backslash: 95 5C (hex) must come
        // out as \225\134, or the compiler would read the 5C as the start of an escape. The
        // question mark is escaped so that no trigraph can form.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            lit += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            lit += buf;
        }
    }
    lit += "\", " + std::to_string(bytes.size()) + ")";
    return lit;
}

std::string CompileField(const std::string& field, FieldType type) {
    switch (type) {
        case FieldType::Text:
            return CppLiteral(field == "_" ? std::string() : ToCp932(field));
        case FieldType::Int: {
            errno = 0;
            char* end = nullptr;
            // Base 0 lets the prefix choose the base: 0x10 gives 16, and a leading zero means
            // octal, so 010 gives 8. The row receives the value in decimal.
            long long v = std::strtoll(field.c_str(), &end, 0);
            // An empty field needs its own test, since strtoll then stops at the terminator as it
            // does after a good number. errno reports a value too large for long long, which is
            // why it is cleared beforehand.
            if (field.empty() || *end != '\0' || errno != 0)
                throw SourceError("not a number: " + field);
            return std::to_string(v);
        }
        case FieldType::Bool:
            if (field == "yes") return "true";
            if (field == "no") return "false";
            throw SourceError("not yes or no: " + field);
    }
    return {};
}

// Each line is a comment, a table heading or a row of the latest heading. The first error ends the
// run, so the caller never gets part of the tables.
std::vector<Table> ReadTables(std::istream& in) {
    std::vector<Table> tables;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A source saved with CR LF line ends would otherwise carry the CR into the last field of
        // each row.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        try {
            if (line.rfind("@table ", 0) == 0) {
                auto words = Split(line.substr(7), ' ');
                if (words.size() < 3)
                    throw SourceError("@table needs a name, a row type and field types");
                Table t{words[0], words[1], {}, {}};
                for (size_t i = 2; i < words.size(); ++i) {
                    if (words[i] == "text")
                        t.types.push_back(FieldType::Text);
                    else if (words[i] == "int")
                        t.types.push_back(FieldType::Int);
                    else if (words[i] == "bool")
                        t.types.push_back(FieldType::Bool);
                    else
                        throw SourceError("unknown field type " + words[i]);
                }
                tables.push_back(std::move(t));
                continue;
            }
            if (tables.empty()) throw SourceError("row before any @table");
            Table& t = tables.back();
            auto fields = Split(line, '\t');
            // Checked before the fields are compiled, because the loop below uses the field's
            // index in `types` too.
            if (fields.size() != t.types.size())
                throw SourceError("expected " + std::to_string(t.types.size()) + " fields, found " +
                                  std::to_string(fields.size()));
            std::string row = "{";
            for (size_t i = 0; i < fields.size(); ++i) {
                if (i) row += ", ";
                row += CompileField(fields[i], t.types[i]);
            }
            row += "}";
            t.rows.push_back(std::move(row));
        } catch (const SourceError& e) {
            throw SourceError("line " + std::to_string(lineNo) + ": " + e.what());
        }
    }
    // A table without rows would become an array of size zero, which C++ does not allow.
    for (const auto& t : tables)
        if (t.rows.empty()) throw SourceError("table " + t.name + " has no rows");
    return tables;
}

// Two passes: the row arrays go into an unnamed namespace, and the spans over them stand outside
// it, where other files can reach them. A const object has internal linkage unless it was declared
// extern before, so the header has to declare each span.
void WriteCpp(std::ostream& out, const std::vector<Table>& tables, const std::string& header) {
    out << "// Generated by japanese_tablegen; edit the table source instead.\n"
        << "#include \"" << header << "\"\n\n"
        << "namespace pennaro {\nnamespace {\n";
    for (const auto& t : tables) {
        out << "constexpr " << t.rowType << " k" << t.name << "Rows[] = {\n";
        for (const auto& r : t.rows) out << "    " << r << ",\n";
        out << "};\n";
    }
    out << "}  // namespace\n\n";
    for (const auto& t : tables)
        out << "constinit const std::span<const " << t.rowType << "> " << t.name << "{k" << t.name
            << "Rows};\n";
    out << "\n}  // namespace pennaro\n";
}

}  // namespace

constexpr char kUsage[] =
    "usage: japanese_tablegen SOURCE.tsv OUTPUT.cpp HEADER\n"
    "Generates the Japanese conversion tables from their source; OUTPUT.cpp\n"
    "includes HEADER.\n";

int main(int argc, char** argv) {
    if (pennaro::tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    if (argc != 4) return pennaro::tools::UsageError(kUsage);
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error("cannot read the source");
        auto tables = ReadTables(in);
        // The whole output is built in memory first, so an error in the source leaves the old
        // output file untouched.
        std::ostringstream cpp;
        WriteCpp(cpp, tables, argv[3]);
        std::string tmp = std::string(argv[2]) + ".tmp";
        {
            std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
            out << cpp.str();
            // Flushing here brings a late write error, such as a full disk, to light before the
            // rename replaces the old file.
            if (!out.flush()) throw std::runtime_error("cannot write the output");
        }
        if (std::rename(tmp.c_str(), argv[2]) != 0)
            throw std::runtime_error("cannot replace the output");
    } catch (const std::exception& e) {
        std::cerr << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
