// The virtual printer: its context, documents and pages kept as display
// lists, its device capabilities, and the default printer going away.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ui/Printer.h"

namespace pennaro {
namespace {

// Turns a page's draw commands into text lines, so that a page can be compared as a whole and a
// mismatch prints readably.
std::vector<std::string> Described(const std::vector<DrawCommand>& list) {
    std::vector<std::string> lines;
    for (const DrawCommand& c : list) lines.push_back(c.Describe());
    return lines;
}

// Each test starts with the stock default printer and no documents, and
// leaves it so.
class Printing : public ::testing::Test {
protected:
    // The default printer and the kept documents outlive a test, so they are reset on both sides.
    Printing() {
        SetDefaultPrinter(VirtualPrinterSettings{});
        ForgetPrintedDocuments();
    }
    ~Printing() override {
        SetDefaultPrinter(VirtualPrinterSettings{});
        ForgetPrintedDocuments();
    }
};

TEST_F(Printing, ATwoPageJobGivesTwoPageLists) {
    HDC dc = CreateDC(u"WINSPOOL", nullptr, nullptr, nullptr);
    ASSERT_TRUE(dc);
    LOGFONTW f;
    // A negative lfHeight asks for an em height rather than a cell height: 10 * 600 / 72 = 83.3,
    // rounded to 83.
    f.lfHeight = -MulDiv(10, GetDeviceCaps(dc, LOGPIXELSY), 72);  // 10 pt at 600 dpi: -83
    EXPECT_EQ(f.lfHeight, -83);
    std::memcpy(f.lfFaceName, u"MS Mincho", sizeof(u"MS Mincho"));
    HFONT font = CreateFontIndirect(&f);
    // Selected before the job starts, the font and the transparent background still hold on both
    // pages.
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 0, 0, u"before", 6);  // no page yet: lost

    DOCINFO info;
    info.lpszDocName = u"Side by side";
    const int job = StartDoc(dc, &info);
    ASSERT_GT(job, 0);
    ASSERT_GT(StartPage(dc), 0);
    TextOut(dc, 0, 0, u"One", 3);
    const RECT rule{0, 100, 4760, 104};
    FillRect(dc, &rule, GetStockBrush(BLACK_BRUSH));
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(StartPage(dc), 0);
    // 126 by 86 pixels from 4700, 6800 ends at 4826, 6886; the text is kept whole in the page's
    // list and marked as clipped.
    TextOut(dc, 4700, 6800, u"Two", 3);  // sticks out of the printable area
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);

    const std::vector<PrintedDocument> documents = PrintedDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].name, u"Side by side");
    EXPECT_EQ(documents[0].job, job);
    EXPECT_TRUE(documents[0].finished);
    EXPECT_FALSE(documents[0].aborted);
    ASSERT_EQ(documents[0].pages.size(), 2u);
    // 83 pixels an em: "One" is 3 x 42 wide, 86 high.
    EXPECT_EQ(Described(documents[0].pages[0]),
              (std::vector<std::string>{"text 0,0-126,86 \"One\" MS Mincho -83 #000000 transparent",
                                        "fill 0,100-4760,104 #000000"}));
    EXPECT_EQ(Described(documents[0].pages[1]),
              (std::vector<std::string>{"text 4700,6800-4826,6886 \"Two\" MS Mincho -83 #000000 transparent clipped"}));
    // The context goes first, because a font should not be deleted while it is selected into one.
    DeleteDC(dc);
    DeleteObject(font);
}

TEST_F(Printing, DeviceCapabilitiesFollowThePrinter) {
    // The offsets are margins on both sides: 2550 - 2 * 50 = 2450 and 3300 - 2 * 60 = 3180 pixels
    // are printable. The sizes in millimetres follow from that area, 2450 / 300 * 25.4 = 207 and
    // 3180 / 300 * 25.4 = 269 after rounding.
    VirtualPrinterSettings letter;
    letter.name = u"Letter Printer";
    letter.dpi = 300;
    letter.paperWidth = 2550;
    letter.paperHeight = 3300;
    letter.offsetX = 50;
    letter.offsetY = 60;
    SetDefaultPrinter(letter);
    // The printer is found by its device name without regard to case.
    HDC dc = CreateDC(nullptr, u"letter printer", nullptr, nullptr);
    ASSERT_TRUE(dc);
    struct Row {
        int index, value;
    };
    const Row rows[] = {
        {LOGPIXELSX, 300},     {LOGPIXELSY, 300},      {HORZRES, 2450},       {VERTRES, 3180},
        {PHYSICALWIDTH, 2550}, {PHYSICALHEIGHT, 3300}, {PHYSICALOFFSETX, 50}, {PHYSICALOFFSETY, 60},
        {HORZSIZE, 207},       {VERTSIZE, 269},        {TECHNOLOGY, DT_RASPRINTER},
    };
    for (const Row& row : rows) EXPECT_EQ(GetDeviceCaps(dc, row.index), row.value) << row.index;
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box, (RECT{0, 0, 2450, 3180}));
    DeleteDC(dc);
    EXPECT_FALSE(CreateDC(nullptr, u"Another Printer", nullptr, nullptr));
}

TEST_F(Printing, WithoutADefaultPrinterCreateDCFails) {
    HDC before = CreateDC(nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(before);
    RemoveDefaultPrinter();
    VirtualPrinterSettings settings;
    EXPECT_FALSE(GetDefaultPrinter(settings));
    EXPECT_FALSE(CreateDC(nullptr, nullptr, nullptr, nullptr));
    // Removing the default takes the printer itself away, so its name no longer helps either.
    EXPECT_FALSE(CreateDC(nullptr, u"Pennaro Virtual Printer", nullptr, nullptr));
    // A context made before keeps printing.
    EXPECT_GT(StartDoc(before, nullptr), 0);
    EXPECT_GT(EndDoc(before), 0);
    DeleteDC(before);
    SetDefaultPrinter(VirtualPrinterSettings{});
    EXPECT_TRUE(GetDefaultPrinter(settings));
    EXPECT_EQ(settings.name, u"Pennaro Virtual Printer");
}

TEST_F(Printing, OutOfOrderCallsAndAbortedDocuments) {
    HDC dc = CreateDC(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(StartPage(dc), SP_ERROR);  // no document
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    EXPECT_EQ(StartDoc(dc, nullptr), SP_ERROR);  // one at a time
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(StartPage(dc), SP_ERROR);          // page already open
    // The abort procedure is asked at the end of each page.
    int asked = 0;
    // Answers TRUE to the first question and FALSE to the second, so the first EndPage succeeds
    // and the second aborts the document with SP_APPABORT.
    ASSERT_GT(SetAbortProc(dc, [&](HDC, int) -> BOOL { return ++asked < 2; }), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);  // already aborted
    // AbortDoc, and a context deleted mid-document.
    ASSERT_GT(SetAbortProc(dc, nullptr), 0);
    // An aborted document leaves the context usable for another StartDoc.
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    EXPECT_GT(AbortDoc(dc), 0);
    ASSERT_GT(StartDoc(dc, nullptr), 0);
    ASSERT_GT(StartPage(dc), 0);
    DeleteDC(dc);
    const std::vector<PrintedDocument> documents = PrintedDocuments();
    // One document from each way of aborting used here: the abort procedure, AbortDoc and
    // DeleteDC. All three are kept, and the first still lists both pages, including the one whose
    // end brought the abort.
    ASSERT_EQ(documents.size(), 3u);
    for (const PrintedDocument& d : documents) {
        EXPECT_TRUE(d.aborted);
        EXPECT_FALSE(d.finished);
    }
    EXPECT_EQ(documents[0].pages.size(), 2u);
    // Not a printer's context.
    HDC memory = CreateCompatibleDC(HDC{});
    EXPECT_EQ(StartDoc(memory, nullptr), SP_ERROR);
    DeleteDC(memory);
}

}  // namespace
}  // namespace pennaro
