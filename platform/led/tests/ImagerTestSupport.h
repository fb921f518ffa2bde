#pragma once
// Fixed-metric fonts and small imagers for the layout tests. With the test
// font (em 12): a half-width character is 6 pixels wide, a full-width one
// 12, and a row is 15 pixels high.
#include <string>
#include <vector>

#include "platform/led/ChunkedArrayTextStore.h"
#include "platform/led/WordWrappedTextImager.h"

namespace pennaro::Led::testing {

inline constexpr Distance kHalf = 6;
inline constexpr Distance kFull = 12;
inline constexpr Distance kRow = 15;

inline IncrementalFontSpecification TestFont() {
    LOGFONTW f;
    f.lfHeight = -12;
    f.lfWeight = FW_NORMAL;
    IncrementalFontSpecification spec;
    spec.SetOSRep(f);
    spec.SetFontName(u"Test Face");
    spec.SetTextColor(Color{});
    return spec;
}

// A word-wrapped imager over its own store, with the test font.
struct WrappedText {
    ChunkedArrayTextStore store{7};
    WordWrappedTextImager imager;

    WrappedText(std::u16string_view text, Distance width, Distance height = 600) {
        store.Replace(0, 0, text);
        imager.SetDefaultFont(TestFont());
        imager.SetWindowRect(RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
        imager.SpecifyTextStore(&store);
    }
    ~WrappedText() { imager.SpecifyTextStore(nullptr); }

    std::vector<std::u16string> Rows() {
        std::vector<std::u16string> rows;
        for (std::size_t i = 0, n = imager.GetRowCount(); i < n; ++i) {
            const auto row = imager.GetIthRowReference(i);
            rows.push_back(store.GetText(imager.GetStartOfRow(row), imager.GetEndOfRow(row)));
        }
        return rows;
    }
};

}  // namespace pennaro::Led::testing
