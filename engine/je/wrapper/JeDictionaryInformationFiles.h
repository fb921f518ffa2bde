#pragma once
// The J-to-E engine's three dictionary list files in its program folder
// (JeProgramFolder()), code page 932, one entry per line:
//  - "BuiltIn.zrinf": the file names of the dictionaries that come with the
//    engine (listings never offer them; full work appends them to the
//    dictionary list), upper-cased;
//  - "Default.zrinf": the dictionary locations the default preference set
//    starts with, as they stand;
//  - "TechDicts.zrinf": technical dictionary file name (upper-cased), a TAB,
//    its Japanese display name (the rest of the line, further TABs kept); a
//    line without a TAB or with an empty part is skipped.
// Each file is read once per program folder for the life of the process
// (ListFileCache.h), safely from several threads; a missing file gives an
// empty list without any report.
#include <string>
#include <vector>

namespace pennaro::je {

inline constexpr char kJeBuiltInListFile[] = "BuiltIn.zrinf";
inline constexpr char kJeDefaultListFile[] = "Default.zrinf";
inline constexpr char kJeTechnicalListFile[] = "TechDicts.zrinf";

std::vector<std::u16string> ReadBuiltInDictionaryNames();
std::vector<std::u16string> ReadDefaultDictionaryList();

// The two lists always have the same length; entry i of one belongs to
// entry i of the other.
struct TechnicalDictionaryNames {
    std::vector<std::u16string> fileNames;
    std::vector<std::u16string> displayNames;
};
TechnicalDictionaryNames ReadTechnicalDictionaryNames();

// ASCII and full-width Latin letters upper-cased; Japanese characters stay.
std::u16string UpperCasedName(std::u16string_view name);

}  // namespace pennaro::je
