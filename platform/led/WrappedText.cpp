#include "platform/led/WrappedText.h"

#include <algorithm>
#include <limits>

#include "platform/led/SimpleTextStore.h"
#include "platform/led/WordWrappedTextImager.h"
#include "platform/ui/DeviceContexts.h"

namespace pennaro::Led {
namespace {

class TemporaryImager : public WordWrappedTextImager {
public:
    explicit TemporaryImager(bool wrap) : fWrap(wrap) {}
    void GetLayoutMargins(const RowReference& row, Distance* lhs, Distance* rhs) override {
        if (fWrap) return WordWrappedTextImager::GetLayoutMargins(row, lhs, rhs);
        *lhs = 0;
        *rhs = std::numeric_limits<int>::max() / 2;
    }

protected:
    void EraseBackground(HDC, const RECT&) override {}

private:
    bool fWrap;
};

struct TemporaryLayout {
    SimpleTextStore store;
    TemporaryImager imager;

    TemporaryLayout(HDC dc, std::u16string_view text, const RECT& rect, bool wrap) : imager(wrap) {
        store.Replace(0, 0, text);
        const COLORREF color = SetTextColor(dc, 0);
        SetTextColor(dc, color);
        IncrementalFontSpecification font(FontSpecification(FontRecord(GetCurrentFont(dc)), Color::FromColorRef(color)));
        imager.SetDefaultFont(font);
        imager.SetWindowRect(rect);
        imager.SpecifyTextStore(&store);
    }
    ~TemporaryLayout() { imager.SpecifyTextStore(nullptr); }
};

}  // namespace

SIZE MeasureWrappedText(HDC dc, std::u16string_view text, const RECT& rect, bool wrap) {
    TemporaryLayout layout(dc, text, rect, wrap);
    MultiRowTextImager& imager = layout.imager;
    SIZE size;
    size.cy = static_cast<LONG>(imager.GetHeightOfAllRows());
    if (wrap) {
        size.cx = rect.right - rect.left;
        return size;
    }
    LONG widest = 0;
    for (std::size_t i = 0, n = imager.GetRowCount(); i < n; ++i) {
        const auto row = imager.GetIthRowReference(i);
        std::size_t end = imager.GetEndOfRow(row);
        const std::size_t start = imager.GetStartOfRow(row);
        if (end > start) {
            const std::u16string t = layout.store.GetText(start, end);
            std::vector<Distance> extents(t.size());
            imager.MeasureSegmentWidth(start, end, t.data(), extents.data());
            widest = std::max(widest, static_cast<LONG>(extents.back()));
        }
    }
    size.cx = widest;
    return size;
}

void DrawWrappedText(HDC dc, std::u16string_view text, const RECT& rect, bool wrap) {
    TemporaryLayout layout(dc, text, rect, wrap);
    const int saved = SetBkMode(dc, TRANSPARENT);
    layout.imager.Draw(dc);
    SetBkMode(dc, saved);
}

}  // namespace pennaro::Led
