#pragma once
// The font catalogue's faces as fontconfig patterns: the Japanese faces
// (the Gothic and Mincho families, their proportional and UI forms) to the
// CJK faces, the Western ones to the generic families, each with the
// record's weight, slant and pixel height. Fonts are opened through Xft and
// kept for the connection's life.
#include <X11/Xft/Xft.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/ui/Fonts.h"

namespace pennaro::x11 {

// The fontconfig family a face asks for ("Noto Sans CJK JP", "sans-serif").
std::string FamilyForFace(const std::u16string& face);
// The family fontconfig matches for it (what is really used).
std::string MatchFamily(const std::u16string& face, bool japanese);

class XftFontCache {
public:
    explicit XftFontCache(Display* display) : display_(display) {}
    ~XftFontCache();
    XftFontCache(const XftFontCache&) = delete;
    XftFontCache& operator=(const XftFontCache&) = delete;
    // The font for a record (its em size in pixels); null when none opens.
    XftFont* FontFor(const LOGFONTW& font);
    // The CJK face at the record's size and weight, for characters the
    // record's own face lacks.
    XftFont* JapaneseFontFor(const LOGFONTW& font);

private:
    XftFont* Open(const std::string& family, const LOGFONTW& font, bool japanese);
    Display* display_;
    std::map<std::tuple<std::string, long, bool, bool>, XftFont*> fonts_;
};

}  // namespace pennaro::x11
