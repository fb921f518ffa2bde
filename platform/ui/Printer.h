#pragma once
// The virtual printer: the default printer of a headless system. Its
// context (CreateDC) measures and draws as any other, at the printer's
// resolution, and each page of a document (StartDoc ... EndDoc) is kept as
// a display list, in device coordinates from the printable area's top-left
// corner. A test can change the printer or remove it; CreateDC of a
// printer that is not there fails.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/DeviceContexts.h"

namespace pennaro {

struct VirtualPrinterSettings {
    std::u16string name = u"Pennaro Virtual Printer";
    std::u16string port = u"FILE:";
    int dpi = 600;
    // The sheet (A4 at 600 dots per inch) and the margins the printer
    // cannot print on, left/top and right/bottom alike, in device pixels.
    int paperWidth = 4960;
    int paperHeight = 7016;
    int offsetX = 100;
    int offsetY = 100;
};

// Installs (or changes) the default printer; there is one from the start.
void SetDefaultPrinter(const VirtualPrinterSettings& settings);
void RemoveDefaultPrinter();
// False when there is no default printer.
bool GetDefaultPrinter(VirtualPrinterSettings& settings);

// The default printer's context: `device` null, empty, or its name (any
// case); `driver` and `port` are not looked at. Null
// (ERROR_INVALID_PRINTER_NAME) for any other device, or when there is no
// default printer. DeleteDC ends it (an unfinished document is aborted).
HDC CreateDC(const char16_t* driver, const char16_t* device, const char16_t* port, const void* mode);

inline constexpr int HORZSIZE = 4;   // millimetres
inline constexpr int VERTSIZE = 6;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;

struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    const char16_t* lpszDocName = nullptr;
    const char16_t* lpszOutput = nullptr;
    const char16_t* lpszDatatype = nullptr;
    DWORD fwType = 0;
};

inline constexpr int SP_ERROR = -1;
inline constexpr int SP_APPABORT = -2;
// Asked at the end of each page whether to go on (FALSE aborts the document).
using ABORTPROC = std::function<BOOL(HDC, int)>;

// The job's number (> 0), or SP_ERROR for a context that is not a
// printer's or has a document open.
int StartDoc(HDC dc, const DOCINFO* info);
// > 0, or SP_ERROR outside a document or with a page open.
int StartPage(HDC dc);
// Ends the page; SP_ERROR without one, SP_APPABORT when the abort
// procedure answered FALSE (the document is then aborted).
int EndPage(HDC dc);
// Ends the document (and a page left open); SP_ERROR without one.
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);

struct PrintedDocument {
    std::u16string name;
    std::u16string output;  // DOCINFO's output file, when printed to one
    int job = 0;
    std::vector<std::vector<DrawCommand>> pages;
    bool finished = false;  // EndDoc
    bool aborted = false;   // AbortDoc, a FALSE from the abort procedure, DeleteDC mid-document
};
// A document printed to a file (DOCINFO's lpszOutput) is written there at
// EndDoc: a line per command (DrawCommand::Describe), each page after a
// line "page N"; nothing is written for an aborted document.
//
// A preview context: a context of the default printer (or the one named)
// that measures and answers device capabilities as the printer does, while
// what is drawn on it goes to no document: TakePreviewPage hands it over
// (and forgets it), for a print preview to show scaled on the screen. Null
// as CreateDC is.
HDC CreatePreviewDC(const char16_t* device);
std::vector<DrawCommand> TakePreviewPage(HDC dc);

// Every document printed in this process since ForgetPrintedDocuments.
std::vector<PrintedDocument> PrintedDocuments();
void ForgetPrintedDocuments();

namespace ui_detail {
// For the context calls: the printer's device capabilities, and the page
// being drawn on (false when no page is open).
int PrinterCaps(std::uint64_t printer, int index);
RECT PrintableArea(std::uint64_t printer);
bool AppendToPage(std::uint64_t printer, const DrawCommand& command);
void EndPrinter(std::uint64_t printer);
}  // namespace ui_detail

}  // namespace pennaro
