#pragma once
// The session's clipboard, kept in the desktop folder (see DesktopFiles.h)
// as two tables under the one lock "clipboard.lock":
//   "clipboard", its state in lines of text:
//     sequence <number>            grows with each change
//     owner <window>               the window that emptied it last
//     opener <pid> <thread> <window>   who has it open, if anyone
//     viewer <window>              the viewer chain, its head first
//   "clipboard-data", the blocks set, as the last opener closed it: for
//     each, its format and its bytes (little-endian 32-bit numbers, see
//     WireCoding.h). Formats made from another (the text formats, the
//     locale) are not stored: each process makes them when asked.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro::ui_detail {

struct ClipboardState {
    std::uint32_t sequence = 0;
    std::uint32_t owner = 0;
    pid_t openerProcess = 0;
    DWORD openerThread = 0;
    std::uint32_t openWindow = 0;
    std::vector<std::uint32_t> viewers;
};

struct ClipboardBlock {
    UINT format = 0;
    std::string bytes;
};

// Lines that are not well formed are left out (a viewer once).
ClipboardState ParseClipboardState(std::string_view text);
std::string FormatClipboardState(const ClipboardState& state);
// Nothing when the bytes are not a whole, well-formed list (a format 0 or
// twice, a block cut short, bytes left over).
std::optional<std::vector<ClipboardBlock>> DecodeClipboardData(std::string_view bytes);
std::string EncodeClipboardData(const std::vector<ClipboardBlock>& blocks);

}  // namespace pennaro::ui_detail
