#pragma once
// Imagers lay the text of a store out in a window rectangle and draw it
// through a device context. TextImager holds what every imager shares: the
// store, the default font, the window rectangle and margins, the update
// mode; the layout itself is MultiRowTextImager's.
//
// Coordinates are the window's: the window rectangle is where text goes
// (the owner of the window sets it, usually the client area less the four
// margins, WindowRectForClientArea).
#include <cstddef>

#include "platform/led/FontSpecification.h"
#include "platform/led/TextStore.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro::Led {

using Distance = long;

enum UpdateMode { eNoUpdate = 0, eDelayedUpdate = 1, eImmediateUpdate = 2, eDefaultUpdate = 3 };

class TextImager {
public:
    TextImager();
    virtual ~TextImager();
    TextImager(const TextImager&) = delete;
    TextImager& operator=(const TextImager&) = delete;

    // Null detaches. The losing hook runs with the old store still set, the
    // gaining hook with the new one.
    void SpecifyTextStore(TextStore* store);
    TextStore* PeekAtTextStore() const { return fTextStore; }
    TextStore& GetTextStore() const;  // std::logic_error without one

    FontSpecification GetDefaultFont() const { return fDefaultFont; }
    // The metrics of the font the character at `position` is shown in (the
    // default font: this kit shows one font).
    TEXTMETRIC GetFontMetricsAt(std::size_t position) const;
    virtual void SetDefaultFont(const IncrementalFontSpecification& font);

    const RECT& GetWindowRect() const { return fWindowRect; }
    // Lays out again only when the rectangle changes.
    virtual void SetWindowRect(const RECT& windowRect);
    // top, left, bottom and right margins, in the fields of the same names.
    const RECT& GetDefaultWindowMargins() const { return fMargins; }
    void SetDefaultWindowMargins(const RECT& margins) { fMargins = margins; }
    // The client area less the margins, at least one pixel wide and high.
    RECT WindowRectForClientArea(const RECT& client) const;

    UpdateMode GetDefaultUpdateMode() const { return fDefaultUpdateMode; }
    void SetDefaultUpdateMode(UpdateMode mode);
    // eDefaultUpdate resolves to the default mode.
    UpdateMode RealUpdateMode(UpdateMode mode) const { return mode == eDefaultUpdate ? fDefaultUpdateMode : mode; }
    // Asks for the window rectangle to be shown again (RefreshWindowRect),
    // unless the mode resolves to eNoUpdate.
    void Refresh(UpdateMode mode = eDefaultUpdate);

    // Layout queries; rows are numbered from 0 over the whole text.
    virtual std::size_t GetTopRowInWindow() = 0;
    virtual void SetTopRowInWindow(std::size_t row, UpdateMode mode = eDefaultUpdate) = 0;
    virtual std::size_t GetRowsInWindow() = 0;
    virtual Distance GetRowHeightOfRow(std::size_t row) = 0;
    // The position of the character under the point.
    virtual std::size_t GetCharAtWindowLocation(POINT where) = 0;
    // The rectangle of the character at `position` (empty-wide at the end).
    virtual RECT GetCharWindowLocation(std::size_t position) = 0;
    virtual RECT GetTextWindowBoundingRect(std::size_t from, std::size_t to) = 0;
    virtual RECT CalculateCaretRect(std::size_t position) = 0;
    virtual void ScrollSoShowing(std::size_t from, std::size_t to, UpdateMode mode = eDefaultUpdate) = 0;
    // Draws the rows in the window through `dc`.
    virtual void Draw(HDC dc) = 0;

protected:
    virtual void HookLosingTextStore() {}
    virtual void HookGainedNewTextStore() {}
    // The rectangle changed (not called when it is set to the same one).
    virtual void WindowRectChanged(const RECT& /*previous*/) {}
    virtual void DefaultFontChanged() {}
    // Where a window-bound imager invalidates (eDelayedUpdate) or repaints
    // (eImmediateUpdate) its window.
    virtual void RefreshWindowRect(const RECT& /*area*/, UpdateMode /*mode*/) {}
    const LOGFONTW& GetDefaultLogFont() const { return fDefaultFont.GetOSRep(); }

private:
    TextStore* fTextStore = nullptr;
    FontSpecification fDefaultFont;
    RECT fWindowRect;
    RECT fMargins;
    UpdateMode fDefaultUpdateMode = eDelayedUpdate;
};

// Sets an imager's default update mode for a while and puts it back.
class TemporarilySetUpdateMode {
public:
    TemporarilySetUpdateMode(TextImager& imager, UpdateMode mode)
        : fImager(imager), fSaved(imager.GetDefaultUpdateMode()) {
        imager.SetDefaultUpdateMode(mode);
    }
    ~TemporarilySetUpdateMode() { fImager.SetDefaultUpdateMode(fSaved); }
    TemporarilySetUpdateMode(const TemporarilySetUpdateMode&) = delete;
    TemporarilySetUpdateMode& operator=(const TemporarilySetUpdateMode&) = delete;

private:
    TextImager& fImager;
    UpdateMode fSaved;
};

}  // namespace pennaro::Led
