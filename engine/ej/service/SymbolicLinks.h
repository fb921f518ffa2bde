#pragma once
// Following the symbolic links of a dictionary path to the file they lead to.
#include <string>
#include <string_view>

namespace pennaro {

// The absolute path `path` leads to, every symbolic link of it followed
// ('\' is taken as a separator). A loop of links, or a chain too long to
// end, throws SymlinkException with the path; a missing or unreadable file
// throws a FileException with the path.
std::string ResolveShellLinks(std::string_view path);

}  // namespace pennaro
