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

int EnumFontFamiliesEx(HDC /*dc*/, const LOGFONTW* filter, const FONTENUMPROC& callback, DWORD /*flags*/) {
    if (!filter || !callback) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::vector<Face> faces;
    {
        Catalogue& c = TheCatalogue();
        std::lock_guard guard(c.lock);
        faces = c.faces;
    }
    const std::u16string wanted = ui_detail::FoldCase(filter->lfFaceName);
    int answer = 1;
    for (const Face& face : faces) {
        if (!wanted.empty() && ui_detail::FoldCase(face.name) != wanted) continue;
        for (BYTE charSet : face.charSets) {
            if (filter->lfCharSet != DEFAULT_CHARSET && filter->lfCharSet != charSet) continue;
            LOGFONTW font;
            font.lfHeight = -12;
            font.lfWeight = FW_NORMAL;
            font.lfCharSet = charSet;
            font.lfPitchAndFamily = face.pitch;
            std::copy_n(face.name.begin(), std::min<std::size_t>(face.name.size(), LF_FACESIZE - 1), font.lfFaceName);
            FONTSIGNATURE signature;
            signature.fsCsb[0] = face.codePages;
            answer = callback(font, font_metrics::Metrics(font), signature,
                              face.trueType ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE);
            if (answer == 0) return 0;
        }
    }
    return answer;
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
