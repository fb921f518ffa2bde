#pragma once
// The start-of-body stage's settings for a page the proxy serves, from the
// browser's request: the base address is the page's own ("http://" and the
// request's address with its command words taken off the host, every byte
// that may not stand in a URL percent-escaped), the page
// address the request's as received, escaped (EscapeUrlText), and frame
// sources go back through the proxy with "f|" and the request's command
// words (without their "f|").
#include <string>
#include <string_view>

#include "servers/webproxy/HTTPMessageHead.h"
#include "servers/webproxy/ProxySinkWithFilterChain.h"

namespace pennaro {

StartOfBodySettings StartOfBodyFromRequest(const HTTPMessageHead& request);

// An address made safe to stand in a page: after a recognised scheme
// prefix (ftp: gopher: http: mailto: news: telnet: rlogin: tn3270: wais:
// file:, any case), ":" becomes "|", "\" becomes "/", ASCII letters and
// digits, blank, "%", ".", "/" and "_" stay, and every other character is
// percent-escaped byte by byte in UTF-8 ("%XX", upper-case hex).
std::u16string EscapeUrlText(std::u16string_view url);

}  // namespace pennaro
