#pragma once
// Help requests. There is no help viewer here: each request is recorded,
// in order, for the tests to read.
#include <string>
#include <vector>

#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr UINT HELP_CONTEXT = 0x0001;
inline constexpr UINT HELP_QUIT = 0x0002;
inline constexpr UINT HELP_INDEX = 0x0003;
inline constexpr UINT HELP_FINDER = 0x000B;
inline constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
inline constexpr UINT HH_HELP_CONTEXT = 0x000F;
inline constexpr UINT HH_CLOSE_ALL = 0x0012;

// FALSE (ERROR_INVALID_PARAMETER) without a file, unless the command is
// HELP_QUIT.
BOOL WinHelp(HWND window, const char16_t* file, UINT command, ULONG_PTR data);
// Answers the window asked for (there is no viewer window); null for
// HH_CLOSE_ALL, as for a request without a file.
HWND HtmlHelp(HWND caller, const char16_t* file, UINT command, ULONG_PTR data);

struct HelpRequest {
    bool html = false;  // HtmlHelp (else WinHelp)
    HWND window;
    std::u16string file;
    UINT command = 0;
    ULONG_PTR data = 0;
};
std::vector<HelpRequest> HelpRequests();
void ClearHelpRequests();

}  // namespace pennaro
