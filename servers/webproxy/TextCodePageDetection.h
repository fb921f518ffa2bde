#pragma once
// Guesses the code page of text bytes that name none, as the pages and
// files of a Japanese user come: a byte-order mark gives 1200 (UTF-16LE),
// 1201 (UTF-16BE) or 65001; ISO-2022-JP escapes give 50220; otherwise the
// bytes are weighed as UTF-8, EUC-JP (51932) and Shift-JIS (932), with 1252
// for high bytes none of them can read. Bytes below 0x80 only are no
// evidence, nor are high bytes that only begin a character cut at the end:
// the answer is then nothing, and the caller keeps looking. An incomplete
// character at the end of the bytes counts for every reading.
#include <optional>
#include <string_view>

namespace pennaro {

// The length of the byte-order mark at the start of `bytes` for the code
// page it names (0 for none).
unsigned ByteOrderMark(std::string_view bytes, unsigned* codePage);

std::optional<unsigned> DetectTextCodePage(std::string_view bytes);

}  // namespace pennaro
