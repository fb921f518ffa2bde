#pragma once
// Where a translated mail goes: a new file OE<6 hex digits>.eml in the
// user data subfolder OEMailTrans, with the first number whose name is
// free. The name is claimed with O_EXCL, so an existing file (also one made
// by another process meanwhile) is never overwritten, and the mail is
// written through AtomicFileWriter. The file is then handed to a launcher
// (by default `xdg-open` with the path as its one argument, no shell).
#include <functional>
#include <optional>
#include <string>

#include "servers/mailmodel/EMail2.h"

namespace pennaro {

inline constexpr const char* kResultSubfolder = "OEMailTrans";

// Opens a written result; replaced by tests.
using ResultLauncher = std::function<void(const std::string& path)>;

// Runs `xdg-open path` without waiting for it and without a shell.
void OpenWithDesktop(const std::string& path);

// "OE%06x.eml" for number.
std::string ResultFileName(unsigned number);

// Claims the first free name in folder (created when missing) and writes
// the mail there; the path, or nullopt when no name is free or the writing
// failed (the claimed name is then removed again).
std::optional<std::string> SaveResultMail(const EMail2& mail, const std::string& folder);

}  // namespace pennaro
