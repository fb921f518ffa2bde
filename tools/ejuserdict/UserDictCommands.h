#pragma once
// The commands of ejuserdict over the user dictionary store:
//   create FILE
//   add FILE --pos POS [--subtype TYPE] --forms FORM... --translation TEXT
//       [--inflected TEXT] [--postposition TEXT...] [--semantics LABELS...]
//   list FILE | find FILE WORD | remove FILE WORD [--pos POS] | check FILE
//   update FILE WORD --translation TEXT
// Text on the command line and in the output is UTF-8. Each command writes
// its answer to `out` and its complaints to `err`, and returns the exit
// status: 0 done, 1 failed (the message names the file), 2 usage error.
#include <cstdio>
#include <string>
#include <vector>

namespace pennaro::tools {

int RunUserDictCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

extern const char kUserDictUsage[];

}  // namespace pennaro::tools
