#pragma once
// ejuserdict's export and import of entries as the exchange text, through
// the engine's browsing service over the file:
//   export FILE [WORD...]   every entry (or those whose forms are the words)
//                           as the exchange text on standard output
//   import FILE XMLFILE     the entries of the text added to FILE, whole
//                           batches committed as it goes
// Progress lines and faults go to `err`. Exit status 0 done, 1 failed.
#include <cstdio>
#include <string>
#include <vector>

namespace pennaro::tools {

int ExportUserEntries(const std::string& path, const std::vector<std::string>& words, std::FILE* out, std::FILE* err);
int ImportUserEntries(const std::string& path, const std::string& xmlFile, std::FILE* err);

}  // namespace pennaro::tools
