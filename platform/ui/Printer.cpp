/*
 * Keeps what is drawn on printer contexts in memory, page by page. One process-wide table under a
 * single mutex holds the default printer, the printer contexts and the documents; a device context
 * refers to its printer context by number. StartDoc, StartPage, EndPage and EndDoc move a context
 * through its document, and AppendToPage adds commands to the last page while that page is open. A
 * preview context collects commands without a document until TakePreviewPage removes them. EndDoc
 * also writes a text file when the document names an output.
 */
#include "platform/ui/Printer.h"

#include <map>
#include <mutex>
#include <fstream>
#include <optional>

#include "platform/text/StrictUtf8.h"
#include "platform/text/WideCharClass.h"
#include "platform/ui/detail/ContextTable.h"

namespace pennaro {
namespace {

constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;
constexpr DWORD kErrorWriteFault = 29;

// pageOpen is true only while document is set: StartPage needs a document, and EndDoc and Abort
// clear both together.
struct PrinterContext {
    VirtualPrinterSettings settings;  // as when the context was made
    // An index and not a pointer, because the vector may move its elements as documents are added.
    // ForgetPrintedDocuments renumbers it.
    std::optional<std::size_t> document;  // index into the documents
    bool pageOpen = false;
    ABORTPROC abort;
    bool preview = false;
    std::vector<DrawCommand> previewPage;
};

struct Printing {
    std::mutex lock;
    std::optional<VirtualPrinterSettings> defaultPrinter = VirtualPrinterSettings{};
    std::map<std::uint64_t, PrinterContext> contexts;
    // Starts at 1 because 0 marks a context that is no printer's.
    std::uint64_t nextPrinter = 1;
    int nextJob = 1;
    std::vector<PrintedDocument> documents;
};

// Made at the first call and never destroyed, so code that runs during process exit can still use
// it.
Printing& ThePrinting() {
    static auto* printing = new Printing;
    return *printing;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ToWideUpper(a[i]) != ToWideUpper(b[i])) return false;
    return true;
}

std::uint64_t PrinterOf(HDC dc) {
    std::uint64_t printer = 0;
    ui_detail::WithContext(dc, [&](ui_detail::Context& c) { printer = c.printer; });
    return printer;
}

// Runs `f` on the printer context under the lock; SP_ERROR when `dc` is not
// a printer's.
template <typename F>
int WithPrinter(HDC dc, F&& f) {
    // Read before the lock is taken, so the context table's callback does not run with the
    // printing lock held.
    const std::uint64_t printer = PrinterOf(dc);
    Printing& p = ThePrinting();
    std::lock_guard guard(p.lock);
    auto it = p.contexts.find(printer);
    // A number that EndPrinter has already erased fails the same way as a context that never had
    // one.
    if (printer == 0 || it == p.contexts.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return SP_ERROR;
    }
    // The lock is held while `f` runs and is not recursive, so `f` must not call a function here
    // that takes it again.
    return f(p, it->second);
}

// The caller holds the lock. Without an open document it does nothing, so EndPrinter can call it
// unconditionally. The pages drawn so far stay in the list.
void Abort(Printing& p, PrinterContext& c) {
    if (!c.document) return;
    p.documents[*c.document].aborted = true;
    c.document.reset();
    c.pageOpen = false;
}

}  // namespace

void SetDefaultPrinter(const VirtualPrinterSettings& settings) {
    Printing& p = ThePrinting();
    std::lock_guard guard(p.lock);
    p.defaultPrinter = settings;
}

void RemoveDefaultPrinter() {
    Printing& p = ThePrinting();
    std::lock_guard guard(p.lock);
    p.defaultPrinter.reset();
}

bool GetDefaultPrinter(VirtualPrinterSettings& settings) {
    Printing& p = ThePrinting();
    std::lock_guard guard(p.lock);
    if (!p.defaultPrinter) return false;
    settings = *p.defaultPrinter;
    return true;
}

namespace {

HDC MakePrinterContext(const char16_t* device, bool preview) {
    PrinterContext context;
    context.preview = preview;
    std::uint64_t printer = 0;
    {
        Printing& p = ThePrinting();
        std::lock_guard guard(p.lock);
        // A null or empty device name skips the comparison and takes the default printer.
        if (!p.defaultPrinter || (device && *device && !SameName(device, p.defaultPrinter->name))) {
            SetLastError(ERROR_INVALID_PRINTER_NAME);
            return {};
        }
        // A copy, so a later SetDefaultPrinter or RemoveDefaultPrinter does not change the
        // measurements of a context already made.
        context.settings = *p.defaultPrinter;
        printer = p.nextPrinter++;
        p.contexts.emplace(printer, std::move(context));
    }
    const HDC dc = CreateCompatibleDC(HDC{});
    ui_detail::WithContext(dc, [&](ui_detail::Context& c) {
        c.bitmap = HBITMAP{};  // the stock bitmap, which needs no letting go
        c.printer = printer;
    });
    return dc;
}

// The text a document printed to a file leaves there.
std::string DocumentFileText(const PrintedDocument& document) {
    std::string text;
    for (std::size_t page = 0; page < document.pages.size(); ++page) {
        text += "page " + std::to_string(page + 1) + "\n";
        for (const DrawCommand& command : document.pages[page]) text += command.Describe() + "\n";
    }
    return text;
}

}  // namespace

HDC CreateDC(const char16_t* /*driver*/, const char16_t* device, const char16_t* /*port*/, const void* /*mode*/) {
    return MakePrinterContext(device, false);
}

HDC CreatePreviewDC(const char16_t* device) { return MakePrinterContext(device, true); }

std::vector<DrawCommand> TakePreviewPage(HDC dc) {
    std::vector<DrawCommand> page;
    WithPrinter(dc, [&](Printing&, PrinterContext& c) {
        // The swap leaves the context's list empty, so the next call returns just what was drawn
        // in between. An ordinary printer context gives an empty page, as AppendToPage fills this
        // list for previews alone.
        page.swap(c.previewPage);
        return 1;
    });
    return page;
}

int StartDoc(HDC dc, const DOCINFO* info) {
    return WithPrinter(dc, [&](Printing& p, PrinterContext& c) {
        // Refusing a preview context here is what keeps its drawing out of the documents.
        if (c.document || c.preview) return SP_ERROR;
        PrintedDocument document;
        document.name = info && info->lpszDocName ? info->lpszDocName : u"";
        document.output = info && info->lpszOutput ? info->lpszOutput : u"";
        document.job = p.nextJob++;
        p.documents.push_back(std::move(document));
        // Taken after the push: with two documents already kept, the size is now 3 and the index
        // 2.
        c.document = p.documents.size() - 1;
        return p.documents.back().job;
    });
}

int StartPage(HDC dc) {
    return WithPrinter(dc, [&](Printing& p, PrinterContext& c) {
        if (!c.document || c.pageOpen) return SP_ERROR;
        p.documents[*c.document].pages.emplace_back();
        c.pageOpen = true;
        return 1;
    });
}

int EndPage(HDC dc) {
    ABORTPROC abort;
    const int ended = WithPrinter(dc, [&](Printing&, PrinterContext& c) {
        if (!c.pageOpen) return SP_ERROR;
        // The page is closed before the abort procedure is asked, and the procedure is copied out
        // so that it can be called once the lock is released.
        c.pageOpen = false;
        abort = c.abort;
        return 1;
    });
    // The procedure runs without the lock: it may call back into printing.
    if (ended > 0 && abort && !abort(dc, 0)) {
        // The lock is taken afresh, and the procedure may have ended the document meanwhile; Abort
        // then finds none and changes nothing. The answer is SP_APPABORT either way.
        WithPrinter(dc, [&](Printing& p, PrinterContext& c) {
            Abort(p, c);
            return 0;
        });
        return SP_APPABORT;
    }
    return ended;
}

int EndDoc(HDC dc) {
    PrintedDocument ended;
    const int result = WithPrinter(dc, [&](Printing& p, PrinterContext& c) {
        if (!c.document) return SP_ERROR;
        p.documents[*c.document].finished = true;
        // A full copy, so the file can be written after the lock is released, whatever happens to
        // the list by then.
        ended = p.documents[*c.document];
        c.document.reset();
        c.pageOpen = false;
        return 1;
    });
    if (result > 0 && !ended.output.empty()) {
        std::string path;
        EncodeUtf8(ended.output, path);
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << DocumentFileText(ended);
        file.close();
        // Tested after close, which flushes, so one check covers a failed open, write or flush.
        if (!file) {
            SetLastError(kErrorWriteFault);
            return SP_ERROR;
        }
    }
    return result;
}

int AbortDoc(HDC dc) {
    return WithPrinter(dc, [&](Printing& p, PrinterContext& c) {
        if (!c.document) return SP_ERROR;
        Abort(p, c);
        return 1;
    });
}

int SetAbortProc(HDC dc, ABORTPROC proc) {
    return WithPrinter(dc, [&](Printing&, PrinterContext& c) {
        // Stays set for later documents on the same context; an empty function means nobody is
        // asked.
        c.abort = std::move(proc);
        return 1;
    });
}

std::vector<PrintedDocument> PrintedDocuments() {
    Printing& p = ThePrinting();
    std::lock_guard guard(p.lock);
    return p.documents;
}

void ForgetPrintedDocuments() {
    Printing& p = ThePrinting();
    std::lock_guard guard(p.lock);
    // Documents still open stay, so that their contexts keep their place.
    std::vector<PrintedDocument> open;
    // The kept documents are reordered by context number. If context 1 has document 3 open and
    // context 2 has document 1, the new list holds old 3 and old 1, and the indexes become 0 and
    // 1. Job numbers go on counting.
    for (auto& [id, c] : p.contexts) {
        if (!c.document) continue;
        open.push_back(std::move(p.documents[*c.document]));
        c.document = open.size() - 1;
    }
    p.documents = std::move(open);
}

namespace ui_detail {

int PrinterCaps(std::uint64_t printer, int index) {
    Printing& p = ThePrinting();
    std::lock_guard guard(p.lock);
    auto it = p.contexts.find(printer);
    if (it == p.contexts.end()) return 0;
    const VirtualPrinterSettings& s = it->second.settings;
    // The margin counts on both sides: the default sheet gives 4960 - 200 = 4760 by 7016 - 200 =
    // 6816 pixels.
    const int width = s.paperWidth - 2 * s.offsetX;
    const int height = s.paperHeight - 2 * s.offsetY;
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return s.dpi;
        case HORZRES: return width;
        case VERTRES: return height;
        // An inch is 254 tenths of a millimetre, hence the factor 10 on the dpi. The default width
        // gives 4760 * 254 / 6000 = 201.5, which MulDiv rounds to 202.
        case HORZSIZE: return MulDiv(width, 254, s.dpi * 10);
        case VERTSIZE: return MulDiv(height, 254, s.dpi * 10);
        case PHYSICALWIDTH: return s.paperWidth;
        case PHYSICALHEIGHT: return s.paperHeight;
        case PHYSICALOFFSETX: return s.offsetX;
        case PHYSICALOFFSETY: return s.offsetY;
        case BITSPIXEL: return 24;
        case TECHNOLOGY: return DT_RASPRINTER;
        default: return 0;
    }
}

RECT PrintableArea(std::uint64_t printer) {
    return RECT{0, 0, PrinterCaps(printer, HORZRES), PrinterCaps(printer, VERTRES)};
}

bool AppendToPage(std::uint64_t printer, const DrawCommand& command) {
    Printing& p = ThePrinting();
    std::lock_guard guard(p.lock);
    auto it = p.contexts.find(printer);
    // Tested first because a preview context never has a page open and would be turned away below.
    if (it != p.contexts.end() && it->second.preview) {
        it->second.previewPage.push_back(command);
        return true;
    }
    if (it == p.contexts.end() || !it->second.pageOpen || !it->second.document) return false;
    // back() is valid because StartPage adds a page before it sets pageOpen.
    p.documents[*it->second.document].pages.back().push_back(command);
    return true;
}

void EndPrinter(std::uint64_t printer) {
    Printing& p = ThePrinting();
    std::lock_guard guard(p.lock);
    auto it = p.contexts.find(printer);
    if (it == p.contexts.end()) return;
    // Must come before the erase, as the context holds the index that tells which document to
    // mark.
    Abort(p, it->second);
    p.contexts.erase(it);
}

}  // namespace ui_detail
}  // namespace pennaro
