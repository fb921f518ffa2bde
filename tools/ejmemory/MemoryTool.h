#pragma once
// The commands of ejmemory, the translation-memory archive tool: create an
// archive, add, find, list and remove sentences, check, repair and convert it,
// list the sentences similar to one. Text on
// the command line and on output is UTF-8; the archive keeps code page 932.
// Every failure is a message naming the file on the error stream and exit
// status 1; a usage error is status 2.
#include <cstdio>
#include <string>
#include <vector>

namespace pennaro::tools {

extern const char kEjMemoryUsage[];

// `arguments` are the command and its operands (without the program name).
int RunEjMemory(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

}  // namespace pennaro::tools
