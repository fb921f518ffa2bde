#pragma once
// Making and removing the user's rule files (sentence-end ".SEFEJ", pre-edit
// ".PREEJ", post-edit ".PSTEJ") in their folders of the user data folder.
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

// The path of the file `name` in `folder`, or nothing when the name could
// reach outside the folder: an empty name, "." or "..", a separator of
// either kind, a leading drive ("C:") or a zero character. The rule-file
// operations build every path they create or delete with this.
std::optional<std::string> RuleFilePathInFolder(std::string_view folder, std::string_view name);

// Creates a new empty rule file; 0, or the system error number (EEXIST when
// a file of that name exists, which is left as it was).
int CreateEmptyRuleFile(const std::string& path);

// Removes a rule file; 0, or the system error number.
int DeleteRuleFile(const std::string& path);

}  // namespace pennaro
