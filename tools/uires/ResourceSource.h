#pragma once
// Reads a resource source: UTF-8 text with // and /* */ comments, of these
// statements (names are numbers, "strings", or bare words, which are
// string names unless #defined; numbers may be decimal, 0x hex, or
// expressions of numbers and known constants joined with | and NOT):
//
//   #define NAME number
//   LANGUAGE NEUTRAL | ENGLISH | JAPANESE | SPANISH   (for what follows)
//   STRINGTABLE { id[,] "text" ... }
//   name DIALOG[EX] x, y, cx, cy  [STYLE n] [EXSTYLE n] [CAPTION "text"]
//        [FONT points, "face"[, weight, italic, charset]] [MENU name] [CLASS "name"]
//        { controls }
//     CONTROL "text", id, class, style, x, y, cx, cy[, exstyle]
//     LTEXT|RTEXT|CTEXT|PUSHBUTTON|DEFPUSHBUTTON|CHECKBOX|AUTOCHECKBOX|RADIOBUTTON|
//     AUTORADIOBUTTON|STATE3|AUTO3STATE|GROUPBOX "text", id, x, y, cx, cy[, style[, exstyle]]
//     EDITTEXT|LISTBOX|COMBOBOX|SCROLLBAR id, x, y, cx, cy[, style[, exstyle]]
//     ICON name, id, x, y[, cx, cy[, style[, exstyle]]]
//   name MENU[EX] { MENUITEM "text", id[, options] | MENUITEM SEPARATOR |
//                  POPUP "text"[, options] { ... } }   options: CHECKED GRAYED INACTIVE
//                  MENUBREAK MENUBARBREAK HELP
//   name ACCELERATORS { key, id[, VIRTKEY|ASCII][, SHIFT][, CONTROL][, ALT][, NOINVERT] }
//        key: "c", "^c" (control character) or a number or VK_ name
//   name BITMAP|ICON|CURSOR "file"   or   name BITMAP|ICON|CURSOR SIZE cx, cy[, bits]
//   name TOOLBAR cx, cy { BUTTON id | SEPARATOR }
//   1 VERSIONINFO FILEVERSION a,b,c,d PRODUCTVERSION a,b,c,d [FILEFLAGSMASK n] [FILEFLAGS n]
//        [FILEOS n] [FILETYPE n] [FILESUBTYPE n] { BLOCK "name" { VALUE "key", "text" | VALUE
//        "key", n[, n...] | BLOCK ... } }
//   name TYPELIB                      (the type-library marker)
//   name type "file"                  (any other type: a word such as XML or REGISTRY, a
//                                      "string", a number, or RCDATA / HTML)
//
// Files are named relative to the source's folder. Text stays exactly as
// written. A mistake is reported with the source's name and line.
#include <functional>
#include <string>
#include <string_view>

#include "tools/uires/ResourceModel.h"

namespace pennaro::uires {

struct SourceError {
    std::string file;
    int line = 0;
    std::string message;
    std::string Text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

// Reads a file the source names (relative to the source's folder): false
// when it cannot be read.
using FileLoader = std::function<bool(const std::string& name, std::string& bytes)>;

bool ParseResourceSource(std::string_view text, const std::string& sourceName,
                         const FileLoader& load, ResourceSet& out, SourceError& error);

}  // namespace pennaro::uires
