#pragma once
// The pages the proxy answers with when it cannot serve a request, in
// English or Japanese, as complete HTTP replies with a real status:
// "Content-Type: text/html; charset=UTF-8", Content-Length and
// "Connection: close". The engine's text is HTML-escaped and cut at
// kMaxEngineTextBytes on a character boundary.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/prefs/UiLanguage.h"

namespace pennaro {

enum class ErrorPageKind {
    ConnectionTimedOut,
    PageNoLongerInCache,
    EngineError,
    UnknownError,
    EngineStartFailure,
};

inline constexpr std::size_t kMaxEngineTextBytes = 8 * 1024;

// The page's HTML (UTF-8), every line ending in CR LF.
std::string ErrorPageHtml(ErrorPageKind kind, UiLanguage language, std::string_view engineText = {});

// "HTTP/1.0 <status> <reason>", the three fields, the empty line and the page.
std::string ErrorReply(int status, ErrorPageKind kind, UiLanguage language, std::string_view engineText = {});

// The standard reason phrase of the statuses the proxy sends.
const char* ReasonPhrase(int status);

// "&", "<", ">", '"' and "'" as character references.
std::string EscapeHtmlText(std::string_view text);

// At most maxBytes of UTF-8 text, never ending inside a character.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace pennaro
