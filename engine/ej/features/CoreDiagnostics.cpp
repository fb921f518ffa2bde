/*
 * Keeps the last long and short message in strings that belong to the calling thread, each cut to
 * one byte less than the area size, and formats printf-style text to a byte limit.
 */
#include "engine/ej/features/CoreDiagnostics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace pennaro {
namespace {

constexpr size_t kTextLimit = kCoreDiagnosticArea - 1;

struct DiagnosticAreas {
    std::string longText;
    std::string shortText;
};

DiagnosticAreas& Areas() {
    thread_local DiagnosticAreas areas;
    return areas;
}

}  // namespace

void RecordCoreDiagnostic(std::string_view longText, std::string_view shortText) {
    auto& areas = Areas();
    areas.longText.assign(longText.substr(0, kTextLimit));
    areas.shortText.assign(shortText.substr(0, kTextLimit));
}

const std::string& LastCoreDiagnostic() { return Areas().longText; }
const std::string& LastShortCoreDiagnostic() { return Areas().shortText; }

std::string FormatBounded(size_t limit, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Measuring uses up its argument list, hence the copy; args stays fresh for the second call.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    // A negative length means a formatting error and gives an empty string.
    if (length > 0) {
        text.resize(size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        // With limit 4, "123456" is written into 7 bytes, terminator included, then cut to "1234".
        text.resize(std::min(size_t(length), limit));
    }
    va_end(args);
    return text;
}

}  // namespace pennaro
