#pragma once
// The faces the process knows, for the font pickers of the programs:
// Japanese proportional and fixed faces with their vertical "@" forms
// (which pickers skip), and the usual Western faces. Each face lists its
// character sets, code-page signature bits, TrueType flag and pitch.
// AddFontResource and RemoveFontResource add and remove faces of the
// process's own (kept as a record, TrueType, variable pitch, ANSI).
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Fonts.h"

namespace pennaro {

inline constexpr DWORD RASTER_FONTTYPE = 0x0001;
inline constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
inline constexpr BYTE EASTEUROPE_CHARSET = 238;
inline constexpr BYTE RUSSIAN_CHARSET = 204;
inline constexpr BYTE GREEK_CHARSET = 161;

// Code-page bits of fsCsb[0].
inline constexpr DWORD FS_LATIN1 = 0x00000001;
inline constexpr DWORD FS_LATIN2 = 0x00000002;
inline constexpr DWORD FS_CYRILLIC = 0x00000004;
inline constexpr DWORD FS_GREEK = 0x00000008;
inline constexpr DWORD FS_JISJAPAN = 0x00020000;

struct FONTSIGNATURE {
    DWORD fsUsb[4] = {};
    DWORD fsCsb[2] = {};
};

// What a callback is told of a face in a character set: the logical font
// (face, character set, pitch), its metrics at the default size, the font
// type (TRUETYPE_FONTTYPE / RASTER_FONTTYPE) and the face's signature.
// Answering 0 stops the enumeration.
using FONTENUMPROC = std::function<int(const LOGFONTW&, const TEXTMETRIC&, const FONTSIGNATURE&, DWORD)>;

// What the full form of the enumeration tells of a face: its logical font,
// its full name (the face name; the catalogue has regular faces only), its
// style ("Regular" for TrueType faces, empty for raster ones) and the name
// of the character set's script ("Western", "Japanese", "Central European",
// "Cyrillic", "Greek").
inline constexpr int LF_FULLFACESIZE = 64;
struct ENUMLOGFONTEX {
    LOGFONTW elfLogFont;
    char16_t elfFullName[LF_FULLFACESIZE] = {};
    char16_t elfStyle[LF_FACESIZE] = {};
    char16_t elfScript[LF_FACESIZE] = {};
};
using FONTENUMPROCEX =
    std::function<int(const ENUMLOGFONTEX&, const TEXTMETRIC&, const FONTSIGNATURE&, DWORD)>;

// One call per face and character set matching `filter`: its lfCharSet
// (DEFAULT_CHARSET: any) and lfFaceName (empty: any face; else that face,
// compared without regard to case). Answers the last callback's answer
// (1 when nothing matched).
int EnumFontFamiliesEx(HDC dc, const LOGFONTW* filter, const FONTENUMPROC& callback, DWORD flags);
int EnumFontFamiliesEx(HDC dc, const LOGFONTW* filter, const FONTENUMPROCEX& callback, DWORD flags);
// The older form: with no family, one call per face (in its first
// character set); with a family, one per character set of that face.
int EnumFontFamilies(HDC dc, const char16_t* family, const FONTENUMPROCEX& callback);

// A face of the process's own; answers the faces added (0 for an empty or
// already known name). RemoveFontResource takes back only those.
int AddFontResource(const char16_t* face);
BOOL RemoveFontResource(const char16_t* face);

}  // namespace pennaro
