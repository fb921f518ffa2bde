#pragma once
// E-mail replies quote the text they answer behind a run of '>' (and blanks
// and hyphens) at the start of each line. With the preference
// HandleInputEMailPrefixes on, both engines blank that run before they
// translate, so the quoting never reaches a sentence; blanking keeps every
// offset of the text as it was.
#include <string>

namespace pennaro {

// The characters of such a run: blank, '-' and '>'.
constexpr bool IsEMailPrefixCharacter(char16_t c) { return c == u' ' || c == u'-' || c == u'>'; }

// Blanks the run at the start of `text` and after each LF in it.
void BlankEMailPrefixes(std::u16string& text);

}  // namespace pennaro
