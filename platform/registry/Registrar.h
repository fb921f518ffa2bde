#pragma once
// Applies registrar scripts, the text form in which servers describe their
// registry entries:
//
//   HKCR
//   {
//       ForceRemove %ProgID%.1 = s '%Product% Class'
//       {
//           CLSID = s '%ClsID%'
//       }
//       NoRemove CLSID
//       {
//           ForceRemove %ClsID% = s 'text' { LocalServer32 = s '%Module%' }
//       }
//   }
//   HKLM { NoRemove Software { val Count = d 5 } }
//
// Roots: HKCR, HKCU, HKLM (or their long names). A key line is an optional
// flag (ForceRemove, NoRemove, Delete), a name, an optional default value
// and an optional block of subkeys; `val name = value` sets a named value.
// Words are separated by white space: {, } and = stand alone, and a word
// such as {AE6DF448-F093-4FCA-AC1A-99B7A412DF89} is a name.
// Values: s 'text' (REG_SZ), d number or d 'number' (REG_DWORD, decimal or
// 0x hex), b 'hex digits' (REG_BINARY). Names are single words or quoted
// with apostrophes; in quotes a doubled apostrophe stands for one.
// Keywords and replacement names are case-insensitive. %name% is replaced
// inside words and quotes after the script is split into them, so a
// replacement value (a path with spaces, with its apostrophes doubled or
// not) is taken whole and never read as script text; %% stands for one %.
// The registrar supplies `Module`, the running program's own path with its
// apostrophes doubled, unless a replacement of that name is added. A path
// whose bytes are not valid UTF-8 is never stored half-decoded: scripts then
// fail with ERROR_NO_UNICODE_TRANSLATION until another path is set.
//
// Registering: Delete keys are removed; ForceRemove keys are removed with
// everything below them and created anew; other keys are created or opened;
// values are set. Unregistering: ForceRemove keys are removed whole, named
// values removed, other keys removed when nothing is left below them, and
// NoRemove keys kept (their blocks are still walked). The whole script is
// read before anything is changed: a script with a mistake changes nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Registry.h"

namespace pennaro {

class Registrar {
public:
    Registrar();

    // Adds or replaces a replacement value.
    void AddReplacement(std::u16string_view name, std::u16string_view value);
    // Sets `Module` from a native path (as the kernel or the loader hands it
    // out): ERROR_SUCCESS, or ERROR_NO_UNICODE_TRANSLATION when the path is
    // not valid UTF-8, which leaves `Module` unusable.
    LONG SetModulePath(std::string_view nativePath);

    // ERROR_SUCCESS, ERROR_INVALID_DATA for a script mistake (see ErrorText),
    // or the error of the registry call that failed.
    LONG RegisterScript(std::u16string_view script);
    LONG UnregisterScript(std::u16string_view script);

    // What was wrong with the last script that failed, with its line.
    const std::string& ErrorText() const { return errorText_; }

private:
    LONG Apply(std::u16string_view script, bool registering);

    std::vector<std::pair<std::u16string, std::u16string>> replacements_;
    std::string errorText_;
    bool modulePathRefused_ = false;
};

// A native path (UTF-8 bytes) as wide text, or nothing when the bytes are
// not valid UTF-8 (truncated or overlong sequences, surrogates, values past
// U+10FFFF). Paths that go into the registry are read through this.
std::optional<std::u16string> WidePathFromNative(std::string_view nativePath);

}  // namespace pennaro
