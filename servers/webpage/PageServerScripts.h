#pragma once
// The command window of the page translation server for browsers without
// the suite's add-ins: the script put at the start of every page's body,
// which opens a small window "ZRProxyCommands" on "http://zrcmd|" + the
// page's address, and that window's page: one image button per page mode,
// the options button and the logo. The page header (BuildPageHeader) is the
// same page as the proxy's header frame shows it.
//
// Addresses come from the browser's request: wherever one goes into a
// script string or an attribute it is escaped for that place (a quote, an
// apostrophe, a backslash, "<", ">" or "&" cannot end the string or the
// attribute); an address without such characters stands as it came.
#include <string>
#include <string_view>

#include "platform/prefs/UiLanguage.h"
#include "servers/webproxy/HTTPMessageHead.h"

namespace pennaro {

// Labels by user-interface language; Spanish is index 2 (UTF-8 bytes).
enum class PageServerLanguage { English = 0, Japanese = 1, Spanish = 2 };

// The host of the maker's web site, which the logo opens untranslated.
inline constexpr char kMakerHomeHost[] = "www.quillon.example";

// "" for a browser whose user agent says "MSIE" (it has the add-ins) and for
// a frame (a full target beginning "f|"); else BuildCommandWindowScript of
// the request's full target.
std::string BuildPageScript(const HTTPMessageHead& request);
std::string BuildCommandWindowScript(std::string_view fullTarget);

// The user agent says "Netscape6" (case-sensitive).
bool IsNetscape6(const HTTPMessageHead& request);

// The command window page for the page address and the command prefix
// (with its "zrcmd|").
std::string BuildCommandWindowPage(bool netscape6, std::string_view pageAddress, std::string_view commandPrefix,
                                   PageServerLanguage language);

// The proxy's page header (its labels always English).
std::string BuildPageHeader(bool newWindow, std::string_view pageAddress, std::string_view commandText);

// An address for a single-quoted script string inside a double-quoted
// attribute, and for a double-quoted script string inside a SCRIPT element:
// quotes, "\", "<", ">", "&" and controls as \xHH escapes, bytes from 0x80
// percent-escaped. Text for a double-quoted attribute: "&", the double
// quote, "<" and ">" as references.
std::string EscapeForScriptInAttribute(std::string_view text);
std::string EscapeForScriptElement(std::string_view text);
std::string EscapeForAttribute(std::string_view text);

// The full target of a request: its whole host with ":" and the port when
// not 80, and the path.
std::string FullTarget(const HTTPMessageHead& request);

}  // namespace pennaro
