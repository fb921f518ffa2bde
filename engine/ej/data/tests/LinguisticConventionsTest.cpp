// Holds the linguistic conventions document to the engine's tables: every row
// of its checked table must agree with the category list, the classes, the
// form names, the atoms, the dictionary codes, the feature design and the
// romaji conversion.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ej/data/CategoryClasses.h"
#include "engine/ej/data/CategoryNames.h"
#include "engine/ej/data/JapaneseCategoryNames.h"
#include "engine/ej/data/POSCodes.h"
#include "engine/ej/data/SemanticAtoms.h"
#include "engine/ej/features/FeatureTableFile.h"
#include "engine/ej/japanese/RomajiToKanaConverter.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

struct Row {
    int line = 0;
    std::vector<std::string> fields;
};

std::string ReadDocument() {
    std::ifstream in(PENNARO_EJ_CONVENTIONS);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rows of the document's fenced "conventions" block.
std::vector<Row> CheckedRows(const std::string& document) {
    std::vector<Row> rows;
    std::istringstream in(document);
    std::string line;
    bool inside = false;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!inside) {
            inside = line == "```conventions";
            continue;
        }
        if (line == "```") break;
        std::istringstream words(line);
        Row row{number, {}};
        for (std::string word; words >> word;) row.fields.push_back(word);
        if (!row.fields.empty()) rows.push_back(row);
    }
    return rows;
}

int ToInt(const std::string& text) { return std::stoi(text); }

const FeatureTable& Features() {
    static std::unique_ptr<FeatureTable> table = LoadFeatureTable(PENNARO_EJ_FEATURE_TABLE);
    return *table;
}

bool DictionaryCodeReadsAs(int category) {
    for (int code = 0; code < 4096; ++code)
        if (POSCodeName(code)[0] != '\0' && POSCodeToListIndex(code) == category) return true;
    return false;
}

bool SomeCategoryStartsWith(const std::string& prefix) {
    for (int code = 1; code < kCategoryNameCount; ++code)
        if (CategoryNameStartsWith(code, prefix)) return true;
    return false;
}

// Checks one row; returns the fault, or an empty string.
std::string Check(const Row& row) {
    const auto& f = row.fields;
    auto want = [&](size_t n) { return f.size() == n; };
    const std::string& kind = f[0];
    if (kind == "category" && want(3)) {
        const char* name = GetCategoryName(ToInt(f[1]));
        if (!name || f[2] != name) return "category " + f[1] + " is not named " + f[2];
        if (CategoryCodeOfName(f[2]) != ToInt(f[1])) return f[2] + " has an earlier code";
        return {};
    }
    if ((kind == "class" || kind == "notclass") && want(3)) {
        int category = CategoryCodeOfName(f[2]);
        if (category < 0) return "no category " + f[2];
        bool in = IsInCategory(ToInt(f[1]), category);
        if (in != (kind == "class")) return f[2] + (in ? " is" : " is not") + " in class " + f[1];
        return {};
    }
    if ((kind == "dictionary" || kind == "nodictionary") && want(2)) {
        int category = CategoryCodeOfName(f[1]);
        if (category < 0) return "no category " + f[1];
        bool stored = DictionaryCodeReadsAs(category);
        if (stored != (kind == "dictionary"))
            return std::string(stored ? "a" : "no") + " dictionary code stands for " + f[1];
        return {};
    }
    if (kind == "form" && want(3)) {
        const char* name = GetJapaneseCategoryName(ToInt(f[1]));
        if (!name || f[2] != name) return "form " + f[1] + " is not named " + f[2];
        return {};
    }
    if (kind == "atom" && want(3)) {
        if (SemanticAtomCode(f[2]) != ToInt(f[1])) return "atom " + f[1] + " is not " + f[2];
        return {};
    }
    if (kind == "feature" && want(5)) {
        int category = CategoryCodeOfName(f[1]);
        if (category < 0) return "no category " + f[1];
        unsigned type = Features().GroupTypesOf(unsigned(category))[ToInt(f[2])];
        const FeatureGroupType& group = Features().GroupType(type);
        unsigned place = unsigned(ToInt(f[3]));
        if (place >= group.featureCount) return f[1] + " has no place " + f[3];
        const FeatureRecord& record = Features().FeatureOf(type, place);
        for (char c : f[4])
            if (!record.ValueOf(c))
                return std::string("'") + c + "' is no value at place " + f[3] + " of " + f[1];
        return {};
    }
    if (kind == "prefix" && want(2)) {
        if (!SomeCategoryStartsWith(f[1])) return "no category begins with " + f[1];
        return {};
    }
    if (kind == "absent" && want(2)) {
        if (CategoryCodeOfName(f[1]) >= 0) return f[1] + " is a category after all";
        return {};
    }
    if (kind == "romaji" && want(3)) {
        std::string kana = ConvertWideToCp932String(
            ConvertNarrowToWide(f[2], kCodePageUtf8).c_str());
        if (RomajiToKana(f[1], true) != kana) return f[1] + " does not read " + f[2];
        return {};
    }
    return "malformed row";
}

TEST(LinguisticConventions, EveryCheckedRowAgreesWithTheTables) {
    std::vector<Row> rows = CheckedRows(ReadDocument());
    ASSERT_GT(rows.size(), 100u) << "the checked table is missing";
    for (const Row& row : rows) {
        std::string fault = Check(row);
        EXPECT_TRUE(fault.empty()) << "line " << row.line << ": " << fault;
    }
}

// Every name the document's tables give in backquotes with a code column
// (categories, atoms) must also be in the checked table, so that no
// hard-coded number is documented without being checked.
TEST(LinguisticConventions, DocumentedCodesAreChecked) {
    std::string document = ReadDocument();
    std::set<std::pair<int, std::string>> checked;
    for (const Row& row : CheckedRows(document))
        if (row.fields[0] == "category" || row.fields[0] == "atom" || row.fields[0] == "form")
            checked.insert({ToInt(row.fields[1]), row.fields[2]});
    std::istringstream in(document);
    std::string line;
    int tablesRows = 0;
    while (std::getline(in, line)) {
        // Rows of the shape "| `NAME` | CODE | ...".
        if (line.rfind("| `", 0) != 0) continue;
        size_t nameEnd = line.find('`', 3);
        if (nameEnd == std::string::npos) continue;
        size_t codeStart = line.find("| ", nameEnd);
        if (codeStart == std::string::npos) continue;
        codeStart += 2;
        size_t codeEnd = line.find(' ', codeStart);
        std::string code = line.substr(codeStart, codeEnd - codeStart);
        if (code.empty() || code.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string name = line.substr(3, nameEnd - 3);
        ++tablesRows;
        EXPECT_TRUE(checked.count({ToInt(code), name})) << name << " " << code;
    }
    EXPECT_GT(tablesRows, 30);
}

}  // namespace
}  // namespace pennaro
