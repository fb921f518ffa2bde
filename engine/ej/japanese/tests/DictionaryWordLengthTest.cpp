/*
 * Checks the functions that resolve the surface-form marker, count a target's dictionary length
 * and change the width of letters and digits. Literals holding Japanese or full-width text pass
 * through Sjis first, so comparisons are made on code page 932 bytes, where a kanji or full-width
 * letter takes two. The length table is also run with different width modes, because the mode
 * decides how much a marker's surface text weighs.
 */
#include "engine/ej/japanese/DictionaryWordLength.h"

#include <gtest/gtest.h>

#include "engine/ej/japanese/WidthMode.h"
#include "platform/testsupport/Sjis.h"

namespace pennaro {
namespace {

using test::Sjis;

TEST(ResolveSurfaceFormMarker, BracesTheSurfaceText) {
    EXPECT_EQ(ResolveSurfaceFormMarker("zxqUSE_SURFACE_FORM", "IBM"), "{IBM}");
    // Text following the marker puts a space inside the braces after a Latin surface; the Japanese
    // surface below gets none.
    EXPECT_EQ(ResolveSurfaceFormMarker("zxqUSE_SURFACE_FORMsya", "IBM"), "{IBM }sya");
    EXPECT_EQ(ResolveSurfaceFormMarker("zxqUSE_SURFACE_FORMsya", Sjis("東京")),
              "{" + Sjis("東京") + "}sya");
    EXPECT_EQ(ResolveSurfaceFormMarker("kak", "IBM"), "kak");
}

struct LengthCase {
    const char* target;
    const char* surface;
    int widthMode;
    // Counted in code page 932 bytes: 勉強su is 4 + 2 = 6, and ＩＢＭ is 6 until half width makes it 3.
    int expected;
};

TEST(DictionaryWordLength, CountsCanonicalRomaji) {
    const LengthCase cases[] = {
        {"書k", "", 0, 3},
        {"見", "", 0, 2},
        {"勉強su", "", 0, 6},
        {"買w", "", 0, 3},
        {"食be", "", 0, 4},
        // Spelled otherwise, counted in the canonical spelling.
        {"tabe", "", 0, 4},
        {"tyotto", "", 0, 6},
        {"chotto", "", 0, 6},
        {"zxqUSE_SURFACE_FORM", "IBM", 0, 3},
        {"zxqUSE_SURFACE_FORM", "ＩＢＭ", 0, 6},
        {"zxqUSE_SURFACE_FORM", "ＩＢＭ", kWidthModeHalf, 3},
        {"zxqUSE_SURFACE_FORM", "IBM", kWidthModeFull, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DictionaryWordLength(Sjis(c.target), Sjis(c.surface), c.widthMode), c.expected)
            << c.target << " " << c.surface;
}

TEST(ApplyWidthMode, ConvertsLettersAndDigitsOnly) {
    EXPECT_EQ(ApplyWidthMode(Sjis("Ａ１かＡ"), kWidthModeHalf), Sjis("A1かA"));
    EXPECT_EQ(ApplyWidthMode(Sjis("A1か"), kWidthModeFull), Sjis("Ａ１か"));
    EXPECT_EQ(ApplyWidthMode(Sjis("Ａ１か"), kWidthModeKeep), Sjis("Ａ１か"));
    EXPECT_EQ(ApplyWidthMode(Sjis("Ａ"), 7), Sjis("Ａ"));
    // Nothing to change: the text comes back byte for byte, even one that the
    // code page cannot carry through a conversion.
    EXPECT_EQ(ApplyWidthMode("\x81", kWidthModeHalf), "\x81");
}

}  // namespace
}  // namespace pennaro
