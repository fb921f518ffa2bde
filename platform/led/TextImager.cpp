#include "platform/led/TextImager.h"

#include <algorithm>
#include <stdexcept>

namespace pennaro::Led {
namespace {

FontSpecification InitialFont() {
    LOGFONTW font = FontRecord(GetStockFont(DEFAULT_GUI_FONT));
    return FontSpecification(font, Color{});
}

}  // namespace

TextImager::TextImager() : fDefaultFont(InitialFont()) {}

TextImager::~TextImager() = default;

void TextImager::SpecifyTextStore(TextStore* store) {
    if (store == fTextStore) return;
    if (fTextStore != nullptr) HookLosingTextStore();
    fTextStore = store;
    if (fTextStore != nullptr) HookGainedNewTextStore();
}

TextStore& TextImager::GetTextStore() const {
    if (fTextStore == nullptr) throw std::logic_error("the imager has no text store");
    return *fTextStore;
}

TEXTMETRIC TextImager::GetFontMetricsAt(std::size_t) const { return font_metrics::Metrics(fDefaultFont.GetOSRep()); }

void TextImager::SetDefaultFont(const IncrementalFontSpecification& font) {
    fDefaultFont = font.AppliedTo(fDefaultFont);
    DefaultFontChanged();
    Refresh();
}

void TextImager::SetWindowRect(const RECT& windowRect) {
    if (windowRect == fWindowRect) return;
    const RECT previous = fWindowRect;
    fWindowRect = windowRect;
    WindowRectChanged(previous);
    Refresh();
}

RECT TextImager::WindowRectForClientArea(const RECT& client) const {
    RECT r{client.left + fMargins.left, client.top + fMargins.top, client.right - fMargins.right,
           client.bottom - fMargins.bottom};
    r.right = std::max(r.right, r.left + 1);
    r.bottom = std::max(r.bottom, r.top + 1);
    return r;
}

void TextImager::SetDefaultUpdateMode(UpdateMode mode) {
    if (mode == eDefaultUpdate) throw std::invalid_argument("the default update mode must be a real mode");
    fDefaultUpdateMode = mode;
}

void TextImager::Refresh(UpdateMode mode) {
    const UpdateMode real = RealUpdateMode(mode);
    if (real != eNoUpdate) RefreshWindowRect(fWindowRect, real);
}

}  // namespace pennaro::Led
