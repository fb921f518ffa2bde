#pragma once
// The encodings of a text lexicon file. The engine's text is code page 932;
// a lexicon file is UTF-8 by default and converted at the edge, so it reads
// and edits well anywhere.
//
// In the UTF-8 form a backslash is written "\\", and each byte of a value
// that has no UTF-8 form, or does not come back to the same bytes (the
// duplicate NEC and IBM rows of code page 932, a stray byte), is written
// "\xHH": a printed lexicon compiles back to identical bytes. Any other
// backslash sequence is refused. The code page 932 form holds the bytes as
// they are, with no escapes.
//
// A text in the wrong encoding is refused with its line number, never read
// into mojibake: in the UTF-8 form a line that is not valid UTF-8 (or holds
// a character with no code page 932 form); in the code page 932 form a line
// that is valid UTF-8 and holds bytes beyond ASCII.
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

enum class LexiconEncoding { kUtf8, kCp932 };

// "utf-8" (or "utf8") and "cp932"; nullopt for any other name.
std::optional<LexiconEncoding> LexiconEncodingNamed(std::string_view name);

// The code page 932 bytes of one line of a lexicon file (without its line
// end). Throws LexiconSourceError naming `lineNumber`.
std::string LexiconLineToCp932(std::string_view line, LexiconEncoding encoding, int lineNumber);

// A whole lexicon file in code page 932, line by line as above (line ends
// kept). Throws LexiconSourceError naming the first bad line.
std::string LexiconTextToCp932(std::string_view text, LexiconEncoding encoding);

// A text of code page 932 lines as a lexicon file writes it.
std::string LexiconTextFromCp932(std::string_view text, LexiconEncoding encoding);

}  // namespace pennaro
