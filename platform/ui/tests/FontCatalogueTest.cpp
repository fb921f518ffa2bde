// The faces the process knows, listed by character set and by name.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/FontCatalogue.h"

namespace pennaro {
namespace {

struct Listed {
    std::u16string face;
    BYTE charSet;
    BYTE pitch;
    DWORD type;
    bool japanesePage;
    friend bool operator==(const Listed&, const Listed&) = default;
};

std::vector<Listed> List(BYTE charSet, const char16_t* face = u"") {
    LOGFONTW filter;
    filter.lfCharSet = charSet;
    std::u16string_view name(face);
    std::copy(name.begin(), name.end(), filter.lfFaceName);
    std::vector<Listed> listed;
    EnumFontFamiliesEx(HDC{}, &filter,
                       [&](const LOGFONTW& f, const TEXTMETRIC& m, const FONTSIGNATURE& s, DWORD type) {
                           EXPECT_EQ(m.tmHeight, 15);  // measured at -12
                           listed.push_back({f.lfFaceName, f.lfCharSet, f.lfPitchAndFamily, type,
                                             (s.fsCsb[0] & FS_JISJAPAN) != 0});
                           return 1;
                       },
                       0);
    return listed;
}

TEST(FontCatalogue, TheJapaneseCharsetListsTheJapaneseFacesWithTheirFlags) {
    const auto listed = List(SHIFTJIS_CHARSET);
    const DWORD tt = TRUETYPE_FONTTYPE;
    EXPECT_EQ(listed, (std::vector<Listed>{
                          {u"MS Gothic", SHIFTJIS_CHARSET, FIXED_PITCH, tt, true},
                          {u"@MS Gothic", SHIFTJIS_CHARSET, FIXED_PITCH, tt, true},
                          {u"MS PGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH, tt, true},
                          {u"@MS PGothic", SHIFTJIS_CHARSET, VARIABLE_PITCH, tt, true},
                          {u"MS UI Gothic", SHIFTJIS_CHARSET, VARIABLE_PITCH, tt, true},
                          {u"@MS UI Gothic", SHIFTJIS_CHARSET, VARIABLE_PITCH, tt, true},
                          {u"MS Mincho", SHIFTJIS_CHARSET, FIXED_PITCH, tt, true},
                          {u"@MS Mincho", SHIFTJIS_CHARSET, FIXED_PITCH, tt, true},
                          {u"MS PMincho", SHIFTJIS_CHARSET, VARIABLE_PITCH, tt, true},
                          {u"@MS PMincho", SHIFTJIS_CHARSET, VARIABLE_PITCH, tt, true},
                      }));
}

TEST(FontCatalogue, NamesCharsetsStoppingAndFacesOfTheProcess) {
    // One face in every character set it has.
    EXPECT_EQ(List(DEFAULT_CHARSET, u"arial").size(), 4u);
    const auto sans = List(DEFAULT_CHARSET, u"MS Sans Serif");
    ASSERT_EQ(sans.size(), 1u);
    EXPECT_EQ(sans[0].type, RASTER_FONTTYPE);
    EXPECT_FALSE(sans[0].japanesePage);
    EXPECT_TRUE(List(SHIFTJIS_CHARSET, u"Arial").empty());
    // A callback answering 0 stops the listing.
    LOGFONTW any;
    any.lfCharSet = DEFAULT_CHARSET;
    int calls = 0;
    EXPECT_EQ(EnumFontFamiliesEx(HDC{}, &any,
                                 [&](const LOGFONTW&, const TEXTMETRIC&, const FONTSIGNATURE&, DWORD) {
                                     return ++calls == 3 ? 0 : 1;
                                 },
                                 0),
              0);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(AddFontResource(u"Pennaro Test Face"), 1);
    EXPECT_EQ(AddFontResource(u"pennaro test face"), 0);  // known already
    EXPECT_EQ(List(ANSI_CHARSET, u"Pennaro Test Face").size(), 1u);
    EXPECT_FALSE(RemoveFontResource(u"Arial"));  // not the process's own
    EXPECT_TRUE(RemoveFontResource(u"Pennaro Test Face"));
    EXPECT_TRUE(List(DEFAULT_CHARSET, u"Pennaro Test Face").empty());
}

struct Told {
    std::u16string face, fullName, style, script;
    friend bool operator==(const Told&, const Told&) = default;
};

TEST(FontCatalogue, TheFullFormTellsFullNameStyleAndScript) {
    auto told = [](const char16_t* face, BYTE charSet) {
        LOGFONTW filter;
        filter.lfCharSet = charSet;
        std::u16string_view name(face);
        std::copy(name.begin(), name.end(), filter.lfFaceName);
        std::vector<Told> out;
        EnumFontFamiliesEx(HDC{}, &filter,
                           FONTENUMPROCEX([&](const ENUMLOGFONTEX& f, const TEXTMETRIC&, const FONTSIGNATURE&, DWORD) {
                               out.push_back({f.elfLogFont.lfFaceName, f.elfFullName, f.elfStyle, f.elfScript});
                               return 1;
                           }),
                           0);
        return out;
    };
    EXPECT_EQ(told(u"MS PGothic", DEFAULT_CHARSET),
              (std::vector<Told>{{u"MS PGothic", u"MS PGothic", u"Regular", u"Japanese"},
                                 {u"MS PGothic", u"MS PGothic", u"Regular", u"Western"}}));
    EXPECT_EQ(told(u"Arial", DEFAULT_CHARSET),
              (std::vector<Told>{{u"Arial", u"Arial", u"Regular", u"Western"},
                                 {u"Arial", u"Arial", u"Regular", u"Central European"},
                                 {u"Arial", u"Arial", u"Regular", u"Cyrillic"},
                                 {u"Arial", u"Arial", u"Regular", u"Greek"}}));
    EXPECT_EQ(told(u"MS Sans Serif", ANSI_CHARSET),
              (std::vector<Told>{{u"MS Sans Serif", u"MS Sans Serif", u"", u"Western"}}));
}

TEST(FontCatalogue, TheOlderFormListsEachFaceOnceOrOneFacesCharsets) {
    std::vector<std::u16string> faces;
    EXPECT_EQ(EnumFontFamilies(HDC{}, nullptr,
                               [&](const ENUMLOGFONTEX& f, const TEXTMETRIC&, const FONTSIGNATURE&, DWORD) {
                                   faces.push_back(f.elfLogFont.lfFaceName);
                                   return 1;
                               }),
              1);
    // Each face once: as many calls as faces, none twice.
    std::vector<std::u16string> sorted = faces;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(faces.size(), 14u);  // ten Japanese faces (five and their "@" forms), four Western
    EXPECT_EQ(faces.front(), u"MS Gothic");
    std::vector<BYTE> charSets;
    EnumFontFamilies(HDC{}, u"courier new", [&](const ENUMLOGFONTEX& f, const TEXTMETRIC&, const FONTSIGNATURE&, DWORD) {
        charSets.push_back(f.elfLogFont.lfCharSet);
        return 1;
    });
    EXPECT_EQ(charSets, (std::vector<BYTE>{ANSI_CHARSET, EASTEUROPE_CHARSET, RUSSIAN_CHARSET, GREEK_CHARSET}));
    EXPECT_EQ(EnumFontFamilies(HDC{}, u"No Such Face",
                               [](const ENUMLOGFONTEX&, const TEXTMETRIC&, const FONTSIGNATURE&, DWORD) { return 0; }),
              1);
}

}  // namespace
}  // namespace pennaro
