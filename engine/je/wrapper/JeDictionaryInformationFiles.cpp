#include "engine/je/wrapper/JeDictionaryInformationFiles.h"

#include "engine/common/ListFileCache.h"
#include "engine/je/vendor/JeProgramFolder.h"
#include "platform/text/TextConversions.h"
#include "platform/text/WideCharClass.h"

namespace pennaro::je {
namespace {

const std::vector<std::string>& LinesOf(const char* file) {
    return CachedListFileLines(JeProgramFolder(), file);
}

std::u16string Wide(const std::string& cp932) { return ConvertCp932ToWideString(cp932.c_str()); }

}  // namespace

std::u16string UpperCasedName(std::u16string_view name) {
    std::u16string upper(name);
    for (char16_t& c : upper) c = ToWideUpper(c);
    return upper;
}

std::vector<std::u16string> ReadBuiltInDictionaryNames() {
    std::vector<std::u16string> names;
    for (const std::string& line : LinesOf(kJeBuiltInListFile)) names.push_back(UpperCasedName(Wide(line)));
    return names;
}

std::vector<std::u16string> ReadDefaultDictionaryList() {
    std::vector<std::u16string> locations;
    for (const std::string& line : LinesOf(kJeDefaultListFile)) locations.push_back(Wide(line));
    return locations;
}

TechnicalDictionaryNames ReadTechnicalDictionaryNames() {
    TechnicalDictionaryNames names;
    for (const std::string& line : LinesOf(kJeTechnicalListFile)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) continue;
        names.fileNames.push_back(UpperCasedName(Wide(line.substr(0, tab))));
        names.displayNames.push_back(Wide(line.substr(tab + 1)));
    }
    return names;
}

}  // namespace pennaro::je
