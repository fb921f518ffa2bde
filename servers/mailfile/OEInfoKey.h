#pragma once
// Which mail client generation is installed, and the name of the clipboard
// format under which it leaves a copied mail. The installation records one
// key per generation under HKEY_LOCAL_MACHINE
// Software\Quillon Corp.\PennaroV6\OEInfo (to06 ... to10), each with the
// value OEInfo_ClipFormat; the generation follows from the browser version
// (HKLM SOFTWARE\Microsoft\Internet Explorer, value Version).
#include <string>
#include <string_view>

namespace pennaro {

// The characters of a version text up to its second '.', without the '.',
// read as a decimal number (its leading digits; 0 when there are none):
// "6.0.2900.5512" gives 60, "9.10.9200.16384" gives 910.
int MailClientVersionNumber(std::string_view version);

// The key name for a version number: to06 up to 60, to07 for 61-70, to08
// for 71-80, to09 for 81-90, to10 for 91-100, to06 again above 100.
const char* OEInfoKeyName(int versionNumber);

// The clipboard format name of the installed generation: the REG_SZ
// OEInfo_ClipFormat of the chosen key; empty when the key, the value or its
// type is missing. The registry is read on every call.
std::string ReadMailClipboardFormatName();

}  // namespace pennaro
