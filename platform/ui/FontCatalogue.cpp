#include "platform/ui/FontCatalogue.h"

#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro {
namespace {

struct Face {
    std::u16string name;
    std::vector<BYTE> charSets;
    DWORD codePages = 0;
    bool trueType = true;
    BYTE pitch = VARIABLE_PITCH;
    bool added = false;  // by AddFontResource
};

std::vector<Face> BuiltIn() {
    const std::vector<BYTE> japanese{SHIFTJIS_CHARSET, ANSI_CHARSET};
    const std::vector<BYTE> western{ANSI_CHARSET, EASTEUROPE_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET};
    const DWORD japanesePages = FS_JISJAPAN | FS_LATIN1;
    const DWORD westernPages = FS_LATIN1 | FS_LATIN2 | FS_CYRILLIC | FS_GREEK;
    std::vector<Face> faces;
    for (const auto& [name, pitch] : std::vector<std::pair<std::u16string, BYTE>>{
             {u"MS Gothic", FIXED_PITCH},
             {u"MS PGothic", VARIABLE_PITCH},
             {u"MS UI Gothic", VARIABLE_PITCH},
             {u"MS Mincho", FIXED_PITCH},
             {u"MS PMincho", VARIABLE_PITCH}}) {
        faces.push_back(Face{name, japanese, japanesePages, true, pitch, false});
        faces.push_back(Face{u"@" + name, japanese, japanesePages, true, pitch, false});
    }
    faces.push_back(Face{u"Arial", western, westernPages, true, VARIABLE_PITCH, false});
    faces.push_back(Face{u"Times New Roman", western, westernPages, true, VARIABLE_PITCH, false});
    faces.push_back(Face{u"Courier New", western, westernPages, true, FIXED_PITCH, false});
    faces.push_back(Face{u"MS Sans Serif", {ANSI_CHARSET}, FS_LATIN1, false, VARIABLE_PITCH, false});
    return faces;
}

struct Catalogue {
    std::mutex lock;
    std::vector<Face> faces = BuiltIn();
};

Catalogue& TheCatalogue() {
    static auto* catalogue = new Catalogue;
    return *catalogue;
}

}  // namespace

namespace {

// The name of a character set's script, as font pickers show it.
const char16_t* ScriptName(BYTE charSet) {
    switch (charSet) {
        case ANSI_CHARSET: return u"Western";
        case SHIFTJIS_CHARSET: return u"Japanese";
        case EASTEUROPE_CHARSET: return u"Central European";
        case RUSSIAN_CHARSET: return u"Cyrillic";
        case GREEK_CHARSET: return u"Greek";
        default: return u"";
    }
}

template <std::size_t N>
void CopyName(char16_t (&to)[N], std::u16string_view from) {
    const std::size_t n = std::min(from.size(), N - 1);
    std::copy_n(from.begin(), n, to);
    to[n] = u'\0';
}

// Calls `callback` for each face matching `face` (folded; empty: any) and,
// with `firstCharSetOnly`, for its first character set, else for each
// matching `charSet` (DEFAULT_CHARSET: any).
int Enumerate(std::u16string_view face, BYTE charSet, bool firstCharSetOnly, const FONTENUMPROCEX& callback) {
    std::vector<Face> faces;
    {
        Catalogue& c = TheCatalogue();
        std::lock_guard guard(c.lock);
        faces = c.faces;
    }
    const std::u16string wanted = ui_detail::FoldCase(face);
    int answer = 1;
    for (const Face& known : faces) {
        if (!wanted.empty() && ui_detail::FoldCase(known.name) != wanted) continue;
        for (BYTE set : known.charSets) {
            if (charSet != DEFAULT_CHARSET && charSet != set) continue;
            ENUMLOGFONTEX font;
            font.elfLogFont.lfHeight = -12;
            font.elfLogFont.lfWeight = FW_NORMAL;
            font.elfLogFont.lfCharSet = set;
            font.elfLogFont.lfPitchAndFamily = known.pitch;
            CopyName(font.elfLogFont.lfFaceName, known.name);
            CopyName(font.elfFullName, known.name);
            CopyName(font.elfStyle, known.trueType ? u"Regular" : u"");
            CopyName(font.elfScript, ScriptName(set));
            FONTSIGNATURE signature;
            signature.fsCsb[0] = known.codePages;
            answer = callback(font, font_metrics::Metrics(font.elfLogFont), signature,
                              known.trueType ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE);
            if (answer == 0) return 0;
            if (firstCharSetOnly) break;
        }
    }
    return answer;
}

}  // namespace

int EnumFontFamiliesEx(HDC dc, const LOGFONTW* filter, const FONTENUMPROC& callback, DWORD flags) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return EnumFontFamiliesEx(
        dc, filter,
        FONTENUMPROCEX([&](const ENUMLOGFONTEX& font, const TEXTMETRIC& metrics, const FONTSIGNATURE& signature,
                           DWORD type) { return callback(font.elfLogFont, metrics, signature, type); }),
        flags);
}

int EnumFontFamiliesEx(HDC /*dc*/, const LOGFONTW* filter, const FONTENUMPROCEX& callback, DWORD /*flags*/) {
    if (!filter || !callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Enumerate(filter->lfFaceName, filter->lfCharSet, false, callback);
}

int EnumFontFamilies(HDC /*dc*/, const char16_t* family, const FONTENUMPROCEX& callback) {
    if (!callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (family == nullptr || *family == u'\0') return Enumerate(u"", DEFAULT_CHARSET, true, callback);
    return Enumerate(family, DEFAULT_CHARSET, false, callback);
}

int AddFontResource(const char16_t* face) {
    if (!face || !*face) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Catalogue& c = TheCatalogue();
    std::lock_guard guard(c.lock);
    for (const Face& known : c.faces)
        if (ui_detail::FoldCase(known.name) == ui_detail::FoldCase(face)) return 0;
    c.faces.push_back(Face{face, {ANSI_CHARSET}, FS_LATIN1, true, VARIABLE_PITCH, true});
    return 1;
}

BOOL RemoveFontResource(const char16_t* face) {
    if (!face) return FALSE;
    Catalogue& c = TheCatalogue();
    std::lock_guard guard(c.lock);
    const auto removed = std::erase_if(c.faces, [&](const Face& known) {
        return known.added && ui_detail::FoldCase(known.name) == ui_detail::FoldCase(face);
    });
    return removed ? TRUE : FALSE;
}

}  // namespace pennaro
