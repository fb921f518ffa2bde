#pragma once
// Styled text: style markers in the store change how the text they cover
// is measured and drawn.
//
// A style marker is a marker of the store (any owner) that draws and
// measures the runs of text it covers. Where style markers overlap, the one
// with the higher priority takes the overlapping text (of equal priorities,
// the one added later); text no style marker covers is drawn in the
// imager's default font. A row is as high as its highest run above the
// common baseline plus its deepest run below it, so a marker that measures
// taller or wider changes the rows it lies on.
//
// The imager asks for the runs of a row each time it lays out or draws; a
// client that adds, removes or moves style markers invalidates the rows
// they lie on (MultiRowTextImager::InvalidateElement) and refreshes.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/led/TextImager.h"

namespace pennaro::Led {

class StyledTextImager : public TextImager {
public:
    class StyleMarker;

    // A run of text drawn and measured by one marker (null: the default
    // font), [fFrom, fTo) in store positions.
    struct StyleRun {
        std::size_t fFrom = 0;
        std::size_t fTo = 0;
        StyleMarker* fMarker = nullptr;
        std::size_t GetLength() const { return fTo - fFrom; }
        friend bool operator==(const StyleRun&, const StyleRun&) = default;
    };

    class StyleMarker : public Marker {
    public:
        static constexpr int eBaselinePriority = 1;

        // Higher draws over lower where markers overlap.
        virtual int GetPriority() const { return eBaselinePriority; }
        // Draws the run's text (`text` holds its characters) in `drawInto`,
        // the run's rectangle on its row, with the baseline at the absolute y
        // `useBaseLine`; `pixelsDrawn` (when given) gets the width drawn.
        virtual void DrawSegment(const StyledTextImager* imager, const StyleRun& run, HDC dc, const RECT& drawInto,
                                 const char16_t* text, Distance useBaseLine, Distance* pixelsDrawn) = 0;
        // The extent after each of the run's characters from its start.
        virtual void MeasureSegmentWidth(const StyledTextImager* imager, const StyleRun& run, const char16_t* text,
                                         Distance* distanceResults) const = 0;
        virtual Distance MeasureSegmentHeight(const StyledTextImager* imager, const StyleRun& run) const = 0;
        virtual Distance MeasureSegmentBaseLine(const StyledTextImager* imager, const StyleRun& run) const = 0;
    };

    // The runs of [from, to), in order, covering it without gaps.
    std::vector<StyleRun> SummarizeStyleMarkers(std::size_t from, std::size_t to) const;

    // Measuring and drawing in a given font: what runs without a marker
    // get with the default font, and what font-changing markers call.
    // Widths: tabs up to the imager's stops (x measured from the run's start
    // plus `startX`), line feeds and carriage returns zero wide.
    void MeasureSegmentWidthInFont(const FontSpecification& font, std::size_t from, const char16_t* text,
                                   std::size_t length, Distance startX, Distance* results) const;
    static Distance MeasureSegmentHeightInFont(const FontSpecification& font);
    static Distance MeasureSegmentBaseLineInFont(const FontSpecification& font);
    // Draws the characters that show (no control characters, nothing
    // measured zero wide) with the font's top at baseline - ascent.
    void DrawSegmentInFont(const FontSpecification& font, HDC dc, const RECT& drawInto, std::size_t from,
                           const char16_t* text, std::size_t length, Distance useBaseLine, Distance* pixelsDrawn) const;

    // The tab stop after x (pixels from a row's text origin) for the text at
    // `position`; the multi-row imager answers from its tab-stop lists.
    virtual Distance TabStopAfter(std::size_t position, Distance x) const;

protected:
    // Extents after each character of [from, to) from `from`, run by run.
    void MeasureStyledSegmentWidth(std::size_t from, std::size_t to, const char16_t* text, Distance* results) const;
    // The row's height and baseline (from its top) over its runs; the
    // default font's for an empty row.
    void MeasureStyledRowHeight(std::size_t from, std::size_t to, Distance* height, Distance* baseline) const;
    // Draws `text` (at `from`, with the extents the row measured) run by
    // run from `left` on the row [top, bottom), baseline from the top.
    void DrawStyledSegment(HDC dc, std::size_t from, const std::u16string& text, const std::vector<Distance>& extents,
                           Distance left, Distance top, Distance bottom, Distance baseline) const;
};

// Applies the valid attributes of a font specification over the imager's
// default font, for the text it covers.
class TrivialFontSpecStyleMarker : public StyledTextImager::StyleMarker {
public:
    TrivialFontSpecStyleMarker() = default;
    explicit TrivialFontSpecStyleMarker(const IncrementalFontSpecification& font) : fFontSpecification(font) {}

    const IncrementalFontSpecification& GetFontSpecification() const { return fFontSpecification; }
    void SetFontSpecification(const IncrementalFontSpecification& font) { fFontSpecification = font; }
    FontSpecification MakeFont(const StyledTextImager* imager) const;

    void DrawSegment(const StyledTextImager* imager, const StyledTextImager::StyleRun& run, HDC dc,
                     const RECT& drawInto, const char16_t* text, Distance useBaseLine, Distance* pixelsDrawn) override;
    void MeasureSegmentWidth(const StyledTextImager* imager, const StyledTextImager::StyleRun& run,
                             const char16_t* text, Distance* distanceResults) const override;
    Distance MeasureSegmentHeight(const StyledTextImager* imager, const StyledTextImager::StyleRun& run) const override;
    Distance MeasureSegmentBaseLine(const StyledTextImager* imager,
                                    const StyledTextImager::StyleRun& run) const override;

    IncrementalFontSpecification fFontSpecification;
};

// An object embedded in the text (one character, usually U+FFFC): it takes
// its size in the row and draws through its hook; its format tag names
// what it is ("DIB ", "URL ", ...).
class SimpleEmbeddedObjectStyleMarker : public StyledTextImager::StyleMarker {
public:
    using DrawHook = std::function<void(HDC dc, const RECT& into)>;
    SimpleEmbeddedObjectStyleMarker(SIZE size, std::string formatTag, DrawHook draw = {})
        : fSize(size), fFormatTag(std::move(formatTag)), fDraw(std::move(draw)) {}

    int GetPriority() const override { return eEmbeddingPriority; }
    static constexpr int eEmbeddingPriority = 100;
    SIZE GetSize() const { return fSize; }
    const std::string& GetFormatTag() const { return fFormatTag; }

    // The object sits on the baseline: its bottom there, its width after
    // the first character of the run, the rest zero wide.
    void DrawSegment(const StyledTextImager* imager, const StyledTextImager::StyleRun& run, HDC dc,
                     const RECT& drawInto, const char16_t* text, Distance useBaseLine, Distance* pixelsDrawn) override;
    void MeasureSegmentWidth(const StyledTextImager* imager, const StyledTextImager::StyleRun& run,
                             const char16_t* text, Distance* distanceResults) const override;
    Distance MeasureSegmentHeight(const StyledTextImager* imager, const StyledTextImager::StyleRun& run) const override;
    Distance MeasureSegmentBaseLine(const StyledTextImager* imager,
                                    const StyledTextImager::StyleRun& run) const override;

private:
    SIZE fSize;
    std::string fFormatTag;
    DrawHook fDraw;
};

}  // namespace pennaro::Led
