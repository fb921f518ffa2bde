#pragma once
// The last diagnostic of the linguistic core: a long message and a short one
// (the same values without the prose). Feature-string conversion, transfer,
// tree shaping and Japanese synthesis record here; nothing in the engine reads
// them back, they serve inspection. Each thread has its own pair, so
// concurrent sentences never mix their messages; each area holds at most
// 29,999 bytes of text (a 30,000-byte area with its terminator) and a longer
// message is cut there.
#include <cstddef>
#include <string>
#include <string_view>

namespace pennaro {

inline constexpr size_t kCoreDiagnosticArea = 30000;

// Replaces this thread's last diagnostic.
void RecordCoreDiagnostic(std::string_view longText, std::string_view shortText);

// This thread's last long and short diagnostic (empty when none yet).
const std::string& LastCoreDiagnostic();
const std::string& LastShortCoreDiagnostic();

// printf-style formatting into a string of at most `limit` bytes.
std::string FormatBounded(size_t limit, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

}  // namespace pennaro
