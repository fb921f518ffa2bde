#pragma once
// What the host text of a request to the page translation server says,
// left to right: an optional frame marker "f|", an optional engine
// selection (the pair with "_" for blanks, optionally "-" and the browser
// window's cookie, then "|"), a command or one of the control prefixes
// "prxy|" (a private image) and "zrcmd|" (the command window), then the
// page's real host:
//   TranslatePage|www.example.com
//   English_to_Japanese-3|TranslatePage|www.example.com
//   f|TranslatePage|www.example.com
#include <cstdint>
#include <string>
#include <string_view>

namespace pennaro {

inline constexpr int kCommandUntranslated = 4006;
inline constexpr int kCommandTranslatePage = 4001;
inline constexpr int kCommandInterlinear = 4009;
inline constexpr int kCommandHeadersAndAnchors = 4004;
inline constexpr int kCommandShowOptions = 5002;

inline constexpr char kOptionsCommand[] = "ShowOptionsDlg|";

struct EngineSelection {
    std::string pair;      // blanks for the "_"
    std::int32_t cookie = 0;
};

// True, with the selection, when the host text (after one leading "f|")
// starts with an engine selection: a "|"-ended segment that is no command
// and no control prefix. The cookie is the decimal number after the
// segment's first "-" (a text that is none leaves it as it was).
bool ParseEngineSelection(std::string_view host, EngineSelection& selection);

// The code of the command the host text (after one leading "f|") begins
// with, ignoring case; 0 for none.
int LookupCommandCode(std::string_view host);

// ProxyEnabled of the page server's settings is missing or 0: the browser
// does not use the server as its proxy.
bool IsProxyDisabled();

// The host text with every "ShowOptionsDlg|" segment of its command prefix
// taken out; how many there were goes to `removed`.
std::string WithoutOptionsCommands(std::string_view host, int* removed);

}  // namespace pennaro
