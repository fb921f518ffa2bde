// Build-time generator of the E-to-J engine's fixed name and code tables.
//
//   pennaro_ejtablegen <data folder> <output .cpp>
//
// Reads the readable table sources of engine/ej/data (UTF-8, one entry per
// line, TAB between fields, '#' starts a comment line, \\ \t and \uXXXX
// escapes), checks them (codes in sequence, names unique, sorted where the
// engine searches by halving, class members known) and writes the C++
// definitions declared by engine/ej/data/TableData.h, with every narrow text
// as code page 932 bytes. Any fault stops the build with file and line.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ej/data/SplitPatternReader.h"
#include "tools/common/ToolUsage.h"

namespace {

struct Line {
    std::string where;  // "file:line" for messages
    std::vector<std::string> fields;
};

[[noreturn]] void Fail(const std::string& where, const std::string& message) {
    throw std::runtime_error(where + ": " + message);
}

void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Unescape(const std::string& where, const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (i + 1 >= field.size()) Fail(where, "lone backslash");
        const char kind = field[++i];
        if (kind == '\\') {
            out += '\\';
        } else if (kind == 't') {
            out += '\t';
        } else if (kind == 'u') {
            if (i + 4 >= field.size()) Fail(where, "short \\u escape");
            const std::string hex = field.substr(i + 1, 4);
            if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                Fail(where, "bad \\u escape");
            const unsigned long cp = std::stoul(hex, nullptr, 16);
            if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) Fail(where, "bad \\u escape");
            AppendUtf8(out, cp);
            i += 4;
        } else {
            Fail(where, std::string("unknown escape \\") + kind);
        }
    }
    return out;
}

std::vector<Line> ReadTable(const std::string& folder, const std::string& name, size_t fieldCount) {
    const std::string path = folder + "/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "cannot be read");
    std::vector<Line> lines;
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        const std::string where = name + ":" + std::to_string(number);
        if (!text.empty() && text.back() == '\r') Fail(where, "carriage return");
        if (text.empty() || text[0] == '#') continue;
        Line line{where, {}};
        size_t start = 0;
        for (;;) {
            const size_t tab = text.find('\t', start);
            line.fields.push_back(Unescape(where, text.substr(start, tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        if (line.fields.size() != fieldCount)
            Fail(where, "expected " + std::to_string(fieldCount) + " fields");
        for (const std::string& field : line.fields)
            if (field.empty()) Fail(where, "empty field");
        lines.push_back(std::move(line));
    }
    return lines;
}

// UTF-8 to code page 932, exactly: a character without a CP932 form is an error.
class Cp932 {
  public:
    Cp932() : cd_(iconv_open("CP932", "UTF-8")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no CP932 converter");
    }
    ~Cp932() { iconv_close(cd_); }
    Cp932(const Cp932&) = delete;
    Cp932& operator=(const Cp932&) = delete;

    std::string operator()(const std::string& where, const std::string& utf8) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        std::string out(utf8.size() * 2 + 4, '\0');
        char* in = const_cast<char*>(utf8.data());
        size_t inLeft = utf8.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            Fail(where, "text has no code page 932 form");
        out.resize(out.size() - outLeft);
        return out;
    }

  private:
    iconv_t cd_;
};

int ParseNumber(const Line& line, size_t field) {
    const std::string& text = line.fields[field];
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used, 10);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size()) Fail(line.where, "bad number '" + text + "'");
    return value;
}

std::string Literal(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        }
    }
    return out + "\"";
}

std::string WideLiteral(const std::string& where, const std::string& utf8) {
    for (unsigned char c : utf8)
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\')
            Fail(where, "wide texts are plain ASCII");
    return "u\"" + utf8 + "\"";
}

// One narrow name per line, numbered from `first` in sequence; names unique.
std::vector<std::string> NumberedNames(const std::vector<Line>& lines, int first, size_t codeField,
                                       size_t nameField, Cp932& cp932) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const Line& line : lines) {
        if (ParseNumber(line, codeField) != first + static_cast<int>(names.size()))
            Fail(line.where, "numbers must run in sequence from " + std::to_string(first));
        std::string name = cp932(line.where, line.fields[nameField]);
        if (!seen.insert(name).second) Fail(line.where, "name listed twice");
        names.push_back(std::move(name));
    }
    return names;
}

// The declaration in TableData.h fixes each table's size; a table source with
// a different number of entries must not compile into a zero-filled tail.
void WriteSizeCheck(std::ostream& out, const char* array, size_t emitted) {
    out << "static_assert(sizeof(" << array << ") / sizeof(" << array << "[0]) == " << emitted
        << ", \"" << array << ": the table source has another number of entries\");\n\n";
}

void WriteNameArray(std::ostream& out, const char* array, const std::vector<std::string>& names,
                    bool endMark) {
    out << "const char* const " << array << "[] = {\n";
    for (const std::string& name : names) out << "    " << Literal(name) << ",\n";
    if (endMark) out << "    nullptr,\n";
    out << "};\n";
    WriteSizeCheck(out, array, names.size() + (endMark ? 1 : 0));
}

// Rows of narrow texts only.
void WriteRows(std::ostream& out, const char* type, const char* array,
               const std::vector<Line>& lines, Cp932& cp932) {
    out << "const " << type << " " << array << "[] = {\n";
    for (const Line& line : lines) {
        out << "    {";
        for (size_t i = 0; i < line.fields.size(); ++i)
            out << (i ? ", " : "") << Literal(cp932(line.where, line.fields[i]));
        out << "},\n";
    }
    out << "};\n";
    WriteSizeCheck(out, array, lines.size());
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void Generate(const std::string& folder, std::ostream& out) {
    Cp932 cp932;
    out << "// Generated from the tables of engine/ej/data; do not edit.\n"
           "#include \"engine/ej/data/TableData.h\"\n\n"
           "namespace pennaro::ej_tables {\n\n";

    // Category names, by code, with an end mark; at most 25 bytes each.
    const std::vector<Line> categoryLines = ReadTable(folder, "CategoryNames.txt", 2);
    const std::vector<std::string> categories = NumberedNames(categoryLines, 0, 0, 1, cp932);
    for (size_t i = 0; i < categories.size(); ++i)
        if (categories[i].size() > 25) Fail(categoryLines[i].where, "name longer than 25 bytes");
    WriteNameArray(out, "kCategoryNames", categories, true);
    std::map<std::string, int> categoryCode;
    for (size_t i = 0; i < categories.size(); ++i)
        categoryCode[categories[i]] = static_cast<int>(i);

    // Category classes: members by name, stored by code within each class.
    constexpr int kClassCount = 43;
    constexpr size_t kClassCapacity = 200;
    std::vector<std::set<int>> classes(kClassCount);
    for (const Line& line : ReadTable(folder, "CategoryClasses.txt", 2)) {
        const int cls = ParseNumber(line, 0);
        if (cls < 0 || cls >= kClassCount) Fail(line.where, "no such class");
        const auto found = categoryCode.find(cp932(line.where, line.fields[1]));
        if (found == categoryCode.end()) Fail(line.where, "unknown category name");
        if (!classes[cls].insert(found->second).second) Fail(line.where, "member listed twice");
        if (classes[cls].size() > kClassCapacity) Fail(line.where, "class holds over 200 members");
    }
    out << "const CategoryClassEntry kCategoryClassEntries[] = {\n";
    std::vector<int> firsts;
    int total = 0;
    for (int cls = 0; cls < kClassCount; ++cls) {
        firsts.push_back(total);
        for (int code : classes[cls]) {
            out << "    {" << code << ", 0},\n";
            ++total;
        }
    }
    firsts.push_back(total);
    out << "};\n\nconst std::uint16_t kCategoryClassFirst[] = {";
    for (size_t i = 0; i < firsts.size(); ++i) out << (i % 12 ? " " : "\n    ") << firsts[i] << ",";
    out << "\n};\n";
    WriteSizeCheck(out, "kCategoryClassFirst", firsts.size());

    // Semantic atoms and Japanese part-of-speech names, by position.
    WriteNameArray(out, "kSemanticAtomNames",
                   NumberedNames(ReadTable(folder, "SemanticAtoms.txt", 2), 0, 0, 1, cp932), false);
    WriteNameArray(out, "kJapaneseCategoryNames",
                   NumberedNames(ReadTable(folder, "JapaneseCategoryNames.txt", 2), 0, 0, 1, cp932),
                   true);

    // Japanese part-of-speech codes, in search order (a code may stand in two rows).
    out << "const JapanesePOSCodeRow kJapanesePOSCodes[] = {\n";
    const std::vector<Line> japaneseCodeLines = ReadTable(folder, "JapanesePOSCodes.txt", 2);
    for (const Line& line : japaneseCodeLines)
        out << "    {" << Literal(cp932(line.where, line.fields[0])) << ", " << ParseNumber(line, 1)
            << "},\n";
    out << "};\n";
    WriteSizeCheck(out, "kJapanesePOSCodes", japaneseCodeLines.size());

    // Part-of-speech codes, sorted by name in byte order for searching by halving.
    out << "const POSCodeRow kPOSCodes[] = {\n";
    std::string previous;
    std::set<int> posCodes;
    const std::vector<Line> posLines = ReadTable(folder, "POSCodes.txt", 2);
    for (const Line& line : posLines) {
        const int code = ParseNumber(line, 0);
        const std::string name = cp932(line.where, line.fields[1]);
        if (!previous.empty() && !(previous < name)) Fail(line.where, "names out of byte order");
        if (!posCodes.insert(code).second) Fail(line.where, "code listed twice");
        previous = name;
        out << "    {" << code << ", " << Literal(name) << "},\n";
    }
    out << "};\n";
    WriteSizeCheck(out, "kPOSCodes", posLines.size());

    // Japanese conjugation classes, code = position from 1.
    const std::vector<std::string> classNames =
        NumberedNames(ReadTable(folder, "JapaneseClassCodes.txt", 2), 1, 0, 1, cp932);
    for (const std::string& name : classNames)
        if (name.size() < 2 || name[0] != ':')
            Fail("JapaneseClassCodes.txt", "names begin with ':'");
    WriteNameArray(out, "kJapaneseClassNames", classNames, false);

    // English word lists.
    std::vector<std::string> words;
    std::set<std::string> seenWords;
    for (const Line& line : ReadTable(folder, "CommonEnglishWords.txt", 1)) {
        std::string word = cp932(line.where, line.fields[0]);
        std::string folded = word;
        for (char& c : folded)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!seenWords.insert(folded).second) Fail(line.where, "word listed twice");
        words.push_back(std::move(word));
    }
    WriteNameArray(out, "kCommonEnglishWords", words, false);

    WriteRows(out, "MonthRow", "kMonths", ReadTable(folder, "Months.txt", 4), cp932);
    WriteRows(out, "WeekdayRow", "kWeekdays", ReadTable(folder, "Weekdays.txt", 3), cp932);

    out << "const char16_t* const kTitleAbbreviations[] = {\n";
    const std::vector<Line> titleLines = ReadTable(folder, "TitleAbbreviations.txt", 1);
    for (const Line& line : titleLines)
        out << "    " << WideLiteral(line.where, line.fields[0]) << ",\n";
    out << "    nullptr,\n};\n";
    WriteSizeCheck(out, "kTitleAbbreviations", titleLines.size() + 1);

    // Split patterns, checked by their reader (which names a faulty line).
    const std::vector<pennaro::SplitPatternRecord> splits =
        pennaro::ReadSplitPatterns(ReadWholeFile(folder + "/SplitPatterns.txt"), "SplitPatterns.txt");
    out << "const SplitPatternRow kSplitPatternRows[] = {\n";
    for (const pennaro::SplitPatternRecord& r : splits)
        out << "    {" << Literal(r.text) << ", " << r.flags << ", " << r.splitOffset << ", " << r.segmentLength
            << "},\n";
    out << "};\nconst std::size_t kSplitPatternRowCount = " << splits.size() << ";\n";
    out << "}  // namespace pennaro::ej_tables\n";
}

}  // namespace

constexpr char kUsage[] =
    "usage: pennaro_ejtablegen DATA-FOLDER OUTPUT.cpp\n"
    "       pennaro_ejtablegen --check-split-patterns TABLE.txt\n"
    "Generates the engine's built-in name and code tables from the data folder,\n"
    "or checks one split-pattern table.\n";

int main(int argc, char** argv) {
    if (pennaro::tools::PrintHelpIfAsked(argc, argv, kUsage)) return 0;
    // Checks one split-pattern table without generating anything.
    if (argc == 3 && std::string(argv[1]) == "--check-split-patterns") {
        try {
            const std::string path = argv[2];
            const std::string name = path.substr(path.find_last_of('/') + 1);
            pennaro::ReadSplitPatterns(ReadWholeFile(path), name);
        } catch (const std::exception& error) {
            std::cerr << "pennaro_ejtablegen: " << error.what() << "\n";
            return 1;
        }
        return 0;
    }
    if (argc != 3) return pennaro::tools::UsageError(kUsage);
    try {
        std::ostringstream text;
        Generate(argv[1], text);
        // Written whole then renamed, so a failed run leaves no half file behind.
        const std::string path = argv[2];
        const std::string temporary = path + ".tmp";
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text.str();
        file.close();
        if (!file || std::rename(temporary.c_str(), path.c_str()) != 0)
            throw std::runtime_error(path + ": cannot be written");
    } catch (const std::exception& error) {
        std::cerr << "pennaro_ejtablegen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
