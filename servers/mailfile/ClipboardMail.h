#pragma once
// The mail the mail client left on the clipboard: the data of the format
// whose registered name equals the client's format name (without regard to
// case), in the transfer form of a mail file. Nothing is taken when the
// name is empty, the clipboard cannot be opened or holds no such format.
#include <memory>
#include <string>

#include "platform/ui/WindowTypes.h"
#include "servers/mailmodel/EMail2.h"

namespace pennaro {

// A new mail, or nullptr. The mail text ends at the first NUL of the block
// (a block may be larger than its text).
std::unique_ptr<EMail2> ReadClipboardMail(HWND owner, const std::string& formatName);

}  // namespace pennaro
