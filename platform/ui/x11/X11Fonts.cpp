#include "platform/ui/x11/X11Fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro::x11 {
namespace {

std::u16string Lower(std::u16string text) {
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return text;
}

bool Contains(const std::u16string& text, std::u16string_view part) { return text.find(part) != std::u16string::npos; }

int SlantOf(const LOGFONTW& font) { return font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN; }
int WeightOf(const LOGFONTW& font) { return font.lfWeight >= FW_SEMIBOLD ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR; }

}  // namespace

std::string FamilyForFace(const std::u16string& face) {
    std::u16string name = Lower(face);
    if (!name.empty() && name.front() == u'@') name.erase(0, 1);  // the vertical forms
    const bool gothic = Contains(name, u"gothic");
    const bool mincho = Contains(name, u"mincho");
    if (gothic || mincho) {
        // The fixed-pitch forms are the names without "P" or "UI".
        const bool fixed = !Contains(name, u"ms p") && !Contains(name, u" ui ");
        if (mincho) return "Noto Serif CJK JP";
        return fixed ? "Noto Sans Mono CJK JP" : "Noto Sans CJK JP";
    }
    if (Contains(name, u"times") || (Contains(name, u"serif") && !Contains(name, u"sans"))) return "serif";
    if (Contains(name, u"courier") || Contains(name, u"mono")) return "monospace";
    return "sans-serif";
}

std::string MatchFamily(const std::u16string& face, bool japanese) {
    FcPattern* pattern = FcPatternCreate();
    const std::string family = FamilyForFace(face);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (japanese) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string matched;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        matched = reinterpret_cast<const char*>(name);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return matched;
}

XftFontCache::~XftFontCache() {
    for (auto& [key, font] : fonts_)
        if (font) XftFontClose(display_, font);
}

XftFont* XftFontCache::Open(const std::string& family, const LOGFONTW& font, bool japanese) {
    const long em = font_metrics::EmSize(font);
    const auto key = std::make_tuple(family + (japanese ? ":ja" : ""), em, font.lfWeight >= FW_SEMIBOLD,
                                     font.lfItalic != 0);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (japanese) FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, static_cast<double>(em));
    FcPatternAddInteger(pattern, FC_WEIGHT, WeightOf(font));
    FcPatternAddInteger(pattern, FC_SLANT, SlantOf(font));
    FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
    FcResult result;
    FcPattern* match = XftFontMatch(display_, DefaultScreen(display_), pattern, &result);
    FcPatternDestroy(pattern);
    XftFont* opened = match ? XftFontOpenPattern(display_, match) : nullptr;
    // A font Xft opened before is handed out again without taking the
    // pattern; a new one owns it.
    if (match && (!opened || opened->pattern != match)) FcPatternDestroy(match);
    fonts_[key] = opened;
    return opened;
}

XftFont* XftFontCache::FontFor(const LOGFONTW& font) {
    return Open(FamilyForFace(font.lfFaceName), font, font.lfCharSet == 128);
}

XftFont* XftFontCache::JapaneseFontFor(const LOGFONTW& font) { return Open("Noto Sans CJK JP", font, true); }

}  // namespace pennaro::x11
