#pragma once
// What device contexts draw, as commands, and the back end they go to.
// Every context draws through one back end (a display back end plugs in
// here); the headless one records a display list per window: the commands
// of the window's last paint (BeginPaint starts it afresh) and of what was
// drawn on it since. Commands are in the window's client coordinates,
// after mapping and clipping. What memory contexts draw stays with their
// bitmaps (Bitmaps.h) and what a printer's context draws with the pages of
// its documents (Printer.h): neither is shown on a display.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Fonts.h"
#include "platform/ui/Gdi.h"

namespace pennaro {

struct DrawCommand {
    enum Kind { Text, Fill, Frame, Invert, Rectangle, Line, FocusRect, Clip, Blit, Pattern, Icon, Image };
    Kind kind = Text;
    RECT rect;  // the area drawn (for text: its extent; for a line: its ends)
    std::u16string text;
    std::u16string face;  // text: the font
    LONG height = 0;
    LONG weight = 0;
    bool italic = false;
    bool transparent = false;  // text: background mode
    COLORREF color = 0;        // text, fill, frame, line, rectangle's pen
    COLORREF background = 0;   // text (opaque), rectangle's brush
    bool hollow = false;       // rectangle: no brush
    bool clipped = false;      // partly outside the clip area
    // Blits: the source ("bitmap 12 16x16x32"), the area of it copied and
    // the raster operation; pattern fills: the operation; fills with a
    // pattern brush: its bitmap; icons and images: what was drawn.
    std::string source;
    RECT sourceRect;
    std::string operation;
    // A command of a blitted bitmap's list, composed into this one: how
    // many blits deep (each level is shown as a leading "> ").
    int depth = 0;
    // One line of stable text (colours as #rrggbb).
    std::string Describe() const;
};

class DrawingBackEnd {
public:
    virtual ~DrawingBackEnd() = default;
    // A paint of the window begins (BeginPaint).
    virtual void PaintBegins(HWND window) = 0;
    virtual void Draw(HWND window, const DrawCommand& command) = 0;
};

// The back end every context draws through; the headless recorder unless
// replaced (null puts the recorder back).
DrawingBackEnd& CurrentBackEnd();
void SetDrawingBackEnd(DrawingBackEnd* backEnd);

// The headless recorder's list for the window (empty for a window it has
// nothing of); forgotten when the window goes.
std::vector<DrawCommand> RecordedDisplayList(HWND window);
void ForgetDisplayList(HWND window);

}  // namespace pennaro
