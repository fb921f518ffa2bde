#include "platform/led/StyledTextImager.h"

#include <algorithm>

#include "platform/ui/DeviceContexts.h"

namespace pennaro::Led {

std::vector<StyledTextImager::StyleRun> StyledTextImager::SummarizeStyleMarkers(std::size_t from,
                                                                                std::size_t to) const {
    std::vector<StyleRun> runs;
    if (to <= from) return runs;
    MarkersOfATypeMarkerSink<StyleMarker> sink;
    if (PeekAtTextStore() != nullptr) GetTextStore().CollectAllMarkersInRangeInto(from, to, nullptr, sink);
    std::vector<StyleMarker*>& markers = sink.fResult;
    std::erase_if(markers, [](const StyleMarker* m) { return m->GetLength() == 0; });
    std::vector<std::size_t> cuts{from, to};
    for (const StyleMarker* m : markers) {
        if (m->GetStart() > from && m->GetStart() < to) cuts.push_back(m->GetStart());
        if (m->GetEnd() > from && m->GetEnd() < to) cuts.push_back(m->GetEnd());
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const std::size_t a = cuts[i];
        const std::size_t b = cuts[i + 1];
        StyleMarker* best = nullptr;
        // Collection order is the order of adding: a later marker of the
        // same priority wins.
        for (StyleMarker* m : markers) {
            if (m->GetStart() <= a && b <= m->GetEnd() && (best == nullptr || m->GetPriority() >= best->GetPriority()))
                best = m;
        }
        if (!runs.empty() && runs.back().fMarker == best) {
            runs.back().fTo = b;
        } else {
            runs.push_back(StyleRun{a, b, best});
        }
    }
    return runs;
}

Distance StyledTextImager::TabStopAfter(std::size_t, Distance x) const { return (x / 48 + 1) * 48; }

void StyledTextImager::MeasureSegmentWidthInFont(const FontSpecification& font, std::size_t from,
                                                 const char16_t* text, std::size_t length, Distance startX,
                                                 Distance* results) const {
    const std::u16string_view segment(text, length);
    const std::vector<LONG> widths = font_metrics::UnitWidths(font.GetOSRep(), segment);
    Distance x = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t c = segment[i];
        if (c == u'\t') {
            x = TabStopAfter(from + i, startX + x) - startX;
        } else if (c != u'\n' && c != u'\r') {
            x += widths[i];
        }
        results[i] = x;
    }
}

Distance StyledTextImager::MeasureSegmentHeightInFont(const FontSpecification& font) {
    return font_metrics::Metrics(font.GetOSRep()).tmHeight;
}

Distance StyledTextImager::MeasureSegmentBaseLineInFont(const FontSpecification& font) {
    return font_metrics::Metrics(font.GetOSRep()).tmAscent;
}

namespace {

// Draws the characters that show (no control characters, nothing measured
// as zero wide; the second half of a surrogate pair goes with the first),
// `extents` being from the segment's start.
void DrawShowingCharacters(HDC dc, const FontSpecification& font, Distance left, Distance top, const char16_t* text,
                           const Distance* extents, std::size_t length) {
    const LOGFONTW record = font.GetOSRep();
    HFONT hfont = CreateFontIndirect(&record);
    HFONT previous = SelectObject(dc, hfont);
    const COLORREF previousColor = SetTextColor(dc, font.GetTextColor().ToColorRef());
    auto shows = [&](std::size_t i) {
        if (text[i] < 0x20) return false;
        if (text[i] >= 0xDC00 && text[i] <= 0xDFFF) return i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF;
        return extents[i] > (i == 0 ? 0 : extents[i - 1]);
    };
    std::size_t i = 0;
    while (i < length) {
        if (!shows(i)) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < length && shows(j)) ++j;
        const Distance x = left + (i == 0 ? 0 : extents[i - 1]);
        TextOut(dc, static_cast<int>(x), static_cast<int>(top), text + i, static_cast<int>(j - i));
        i = j;
    }
    SetTextColor(dc, previousColor);
    SelectObject(dc, previous);
    DeleteObject(hfont);
}

}  // namespace

void StyledTextImager::DrawSegmentInFont(const FontSpecification& font, HDC dc, const RECT& drawInto,
                                         std::size_t from, const char16_t* text, std::size_t length,
                                         Distance useBaseLine, Distance* pixelsDrawn) const {
    std::vector<Distance> extents(length);
    if (length > 0) MeasureSegmentWidthInFont(font, from, text, length, 0, extents.data());
    if (pixelsDrawn != nullptr) *pixelsDrawn = length == 0 ? 0 : extents.back();
    DrawShowingCharacters(dc, font, drawInto.left, useBaseLine - MeasureSegmentBaseLineInFont(font), text,
                          extents.data(), length);
}

void StyledTextImager::MeasureStyledSegmentWidth(std::size_t from, std::size_t to, const char16_t* text,
                                                 Distance* results) const {
    Distance x = 0;
    for (const StyleRun& run : SummarizeStyleMarkers(from, to)) {
        const char16_t* runText = text + (run.fFrom - from);
        Distance* runResults = results + (run.fFrom - from);
        if (run.fMarker != nullptr) {
            run.fMarker->MeasureSegmentWidth(this, run, runText, runResults);
        } else {
            MeasureSegmentWidthInFont(GetDefaultFont(), run.fFrom, runText, run.GetLength(), x, runResults);
        }
        for (std::size_t i = 0; i < run.GetLength(); ++i) runResults[i] += x;
        x = runResults[run.GetLength() - 1];
    }
}

void StyledTextImager::MeasureStyledRowHeight(std::size_t from, std::size_t to, Distance* height,
                                              Distance* baseline) const {
    Distance above = 0;
    Distance below = 0;
    const std::vector<StyleRun> runs = SummarizeStyleMarkers(from, to);
    if (runs.empty()) {
        above = MeasureSegmentBaseLineInFont(GetDefaultFont());
        below = MeasureSegmentHeightInFont(GetDefaultFont()) - above;
    }
    for (const StyleRun& run : runs) {
        Distance h = 0;
        Distance b = 0;
        if (run.fMarker != nullptr) {
            h = run.fMarker->MeasureSegmentHeight(this, run);
            b = run.fMarker->MeasureSegmentBaseLine(this, run);
        } else {
            h = MeasureSegmentHeightInFont(GetDefaultFont());
            b = MeasureSegmentBaseLineInFont(GetDefaultFont());
        }
        above = std::max(above, b);
        below = std::max(below, h - b);
    }
    *height = above + below;
    *baseline = above;
}

void StyledTextImager::DrawStyledSegment(HDC dc, std::size_t from, const std::u16string& text,
                                         const std::vector<Distance>& extents, Distance left, Distance top,
                                         Distance bottom, Distance baseline) const {
    for (const StyleRun& run : SummarizeStyleMarkers(from, from + text.size())) {
        const std::size_t offset = run.fFrom - from;
        const Distance before = offset == 0 ? 0 : extents[offset - 1];
        const Distance runLeft = left + before;
        const Distance runRight = left + extents[offset + run.GetLength() - 1];
        const RECT into{static_cast<LONG>(runLeft), static_cast<LONG>(top), static_cast<LONG>(runRight),
                        static_cast<LONG>(bottom)};
        if (run.fMarker != nullptr) {
            run.fMarker->DrawSegment(this, run, dc, into, text.data() + offset, top + baseline, nullptr);
        } else {
            std::vector<Distance> own(extents.begin() + static_cast<std::ptrdiff_t>(offset),
                                      extents.begin() + static_cast<std::ptrdiff_t>(offset + run.GetLength()));
            for (Distance& e : own) e -= before;
            DrawShowingCharacters(dc, GetDefaultFont(), runLeft, top + baseline - MeasureSegmentBaseLineInFont(GetDefaultFont()),
                                  text.data() + offset, own.data(), own.size());
        }
    }
}

// TrivialFontSpecStyleMarker

FontSpecification TrivialFontSpecStyleMarker::MakeFont(const StyledTextImager* imager) const {
    return fFontSpecification.AppliedTo(imager->GetDefaultFont());
}

void TrivialFontSpecStyleMarker::DrawSegment(const StyledTextImager* imager, const StyledTextImager::StyleRun& run,
                                             HDC dc, const RECT& drawInto, const char16_t* text, Distance useBaseLine,
                                             Distance* pixelsDrawn) {
    imager->DrawSegmentInFont(MakeFont(imager), dc, drawInto, run.fFrom, text, run.GetLength(), useBaseLine,
                              pixelsDrawn);
}

void TrivialFontSpecStyleMarker::MeasureSegmentWidth(const StyledTextImager* imager,
                                                     const StyledTextImager::StyleRun& run, const char16_t* text,
                                                     Distance* distanceResults) const {
    imager->MeasureSegmentWidthInFont(MakeFont(imager), run.fFrom, text, run.GetLength(), 0, distanceResults);
}

Distance TrivialFontSpecStyleMarker::MeasureSegmentHeight(const StyledTextImager* imager,
                                                          const StyledTextImager::StyleRun&) const {
    return StyledTextImager::MeasureSegmentHeightInFont(MakeFont(imager));
}

Distance TrivialFontSpecStyleMarker::MeasureSegmentBaseLine(const StyledTextImager* imager,
                                                            const StyledTextImager::StyleRun&) const {
    return StyledTextImager::MeasureSegmentBaseLineInFont(MakeFont(imager));
}

// SimpleEmbeddedObjectStyleMarker

void SimpleEmbeddedObjectStyleMarker::DrawSegment(const StyledTextImager*, const StyledTextImager::StyleRun&,
                                                  HDC dc, const RECT& drawInto, const char16_t*, Distance useBaseLine,
                                                  Distance* pixelsDrawn) {
    const RECT object{drawInto.left, static_cast<LONG>(useBaseLine - fSize.cy), drawInto.left + fSize.cx,
                      static_cast<LONG>(useBaseLine)};
    if (fDraw) fDraw(dc, object);
    if (pixelsDrawn != nullptr) *pixelsDrawn = fSize.cx;
}

void SimpleEmbeddedObjectStyleMarker::MeasureSegmentWidth(const StyledTextImager*,
                                                          const StyledTextImager::StyleRun& run, const char16_t*,
                                                          Distance* distanceResults) const {
    for (std::size_t i = 0; i < run.GetLength(); ++i) distanceResults[i] = fSize.cx;
}

Distance SimpleEmbeddedObjectStyleMarker::MeasureSegmentHeight(const StyledTextImager*,
                                                               const StyledTextImager::StyleRun&) const {
    return fSize.cy;
}

Distance SimpleEmbeddedObjectStyleMarker::MeasureSegmentBaseLine(const StyledTextImager*,
                                                                 const StyledTextImager::StyleRun&) const {
    return fSize.cy;
}

}  // namespace pennaro::Led
