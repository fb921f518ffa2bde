// Printing a view of three pages on the virtual printer: the print dialog
// answered by script, a page range, Print Direct, printing to a file, the
// progress dialog's Cancel half-way and the failures that print nothing.
#include <gtest/gtest.h>

#include <functional>

#include "FramedViewTest.h"
#include "platform/mfc/DeviceContext.h"
#include "platform/mfc/Printing.h"
#include "platform/testsupport/TestHome.h"
#include "platform/ui/Printer.h"

namespace pennaro::testing {
namespace {

// A view of three pages that logs its printing steps; each page draws its
// number.
class CPagesView : public CView {
public:
    void OnDraw(CDC*) override {}
    BOOL OnPreparePrinting(CPrintInfo* info) override {
        info->SetMaxPage(3);
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC*, CPrintInfo*) override { steps.push_back("begin"); }
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        CView::OnPrepareDC(dc, info);
        if (info) steps.push_back("prepare " + std::to_string(info->m_nCurPage));
    }
    void OnPrint(CDC* dc, CPrintInfo* info) override {
        steps.push_back("print " + std::to_string(info->m_nCurPage));
        dc->TextOut(10, 10, CString(("page " + std::to_string(info->m_nCurPage)).c_str()));
        if (whilePrinting) whilePrinting(info->m_nCurPage);
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { steps.push_back("end"); }

    std::vector<std::string> steps;
    std::function<void(UINT page)> whilePrinting;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPagesView, CView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
END_MESSAGE_MAP()

class PrintingTest : public FramedViewTest<CFrameWnd, CPagesView> {
protected:
    PrintingTest() : FramedViewTest("Report", CRect(0, 0, 400, 300)) {}
};

TEST_F(PrintingTest, ThreePagesPrintThroughTheDialogWithEachPagePreparedThenPrinted) {
    driver.Script().AnswerPrintDialog(0, 0, 1);
    Command(ID_FILE_PRINT);
    driver.Script().ExpectAllUsed();
    EXPECT_EQ(view->steps, (std::vector<std::string>{"begin", "prepare 1", "print 1", "prepare 2", "print 2",
                                                     "prepare 3", "print 3", "end"}));
    const std::vector<PrintedDocument> documents = PrintedDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_TRUE(documents[0].finished);
    EXPECT_FALSE(documents[0].aborted);
    EXPECT_EQ(documents[0].name, u"Report");
    ASSERT_EQ(documents[0].pages.size(), 3u);
    for (std::size_t page = 0; page < 3; ++page)
        EXPECT_EQ(Texts(documents[0].pages[page]),
                  std::vector<std::u16string>{u"page " + std::u16string(1, static_cast<char16_t>(u'1' + page))});
    // The progress dialog is gone and the main window enabled again.
    EXPECT_FALSE(driver.FindByText(u"Page 3"));
    EXPECT_TRUE(frame->IsWindowEnabled());
}

TEST_F(PrintingTest, ARangeFromTheDialogPrintsOnlyThosePages) {
    driver.Script().AnswerPrintDialog(2, 3, 1);
    Command(ID_FILE_PRINT);
    EXPECT_EQ(view->steps,
              (std::vector<std::string>{"begin", "prepare 2", "print 2", "prepare 3", "print 3", "end"}));
    ASSERT_EQ(PrintedDocuments().size(), 1u);
    EXPECT_EQ(PrintedDocuments()[0].pages.size(), 2u);
}

TEST_F(PrintingTest, ALongTitleIsCutTo31CharactersForTheJobName) {
    frame->SetTitle("A report with a title far longer than a spooler takes");
    driver.Script().AnswerPrintDialog(0, 0, 1);
    Command(ID_FILE_PRINT);
    ASSERT_EQ(PrintedDocuments().size(), 1u);
    EXPECT_EQ(PrintedDocuments()[0].name, u"A report with a title far longe");
}

TEST_F(PrintingTest, ACancelledPrintDialogPrintsNothing) {
    driver.Script().CancelCommonDialog(ModalKind::Print);
    Command(ID_FILE_PRINT);
    EXPECT_TRUE(view->steps.empty());
    EXPECT_TRUE(PrintedDocuments().empty());
}

TEST_F(PrintingTest, CancelInTheProgressDialogDuringPageTwoAbortsTheJob) {
    HWND pageText{};
    view->whilePrinting = [&](UINT page) {
        if (page != 2) return;
        // The progress dialog shows the page; its Cancel is pressed as a user would.
        pageText = driver.FindByText(u"Page 2");
        ASSERT_TRUE(pageText);
        const HWND cancel = driver.FindById(IDCANCEL, GetParent(pageText));
        ASSERT_TRUE(cancel);
        ASSERT_TRUE(driver.Click(cancel, POINT{3, 3}));
    };
    driver.Script().AnswerPrintDialog(0, 0, 1);
    Command(ID_FILE_PRINT);
    EXPECT_TRUE(pageText);
    EXPECT_EQ(view->steps, (std::vector<std::string>{"begin", "prepare 1", "print 1", "prepare 2", "print 2", "end"}));
    const std::vector<PrintedDocument> documents = PrintedDocuments();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_TRUE(documents[0].aborted);
    EXPECT_FALSE(documents[0].finished);
    EXPECT_EQ(documents[0].pages.size(), 2u);
    EXPECT_TRUE(AfxGetPrintUserAbort());
    EXPECT_TRUE(frame->IsWindowEnabled());
    // The next job starts with the flag cleared.
    view->whilePrinting = nullptr;
    view->steps.clear();
    driver.Script().AnswerPrintDialog(0, 0, 1);
    Command(ID_FILE_PRINT);
    ASSERT_EQ(PrintedDocuments().size(), 2u);
    EXPECT_TRUE(PrintedDocuments()[1].finished);
    EXPECT_EQ(PrintedDocuments()[1].pages.size(), 3u);
}

TEST_F(PrintingTest, PrintDirectUsesTheDefaultPrinterWithoutADialog) {
    Command(ID_FILE_PRINT_DIRECT);  // an unscripted dialog would fail the test
    ASSERT_EQ(PrintedDocuments().size(), 1u);
    EXPECT_EQ(PrintedDocuments()[0].pages.size(), 3u);
}

TEST_F(PrintingTest, PrintDirectWithNoPrinterSaysTheJobCouldNotStartAndPrintsNothing) {
    RemoveDefaultPrinter();
    driver.Script().AnswerMessageBox(u"Could not start print job.", IDOK);
    Command(ID_FILE_PRINT_DIRECT);
    driver.Script().ExpectAllUsed();
    EXPECT_TRUE(view->steps.empty());
    EXPECT_TRUE(PrintedDocuments().empty());
}

TEST_F(PrintingTest, PrintingToAFileAsksForItAndWritesThePagesThere) {
    const std::string output = TestHome() + "/report.prn";
    const std::u16string wideOutput(output.begin(), output.end());
    driver.Script().AnswerPrintDialog(0, 0, 1, true).AnswerFileDialog(wideOutput, 0);
    Command(ID_FILE_PRINT);
    driver.Script().ExpectAllUsed();
    ASSERT_EQ(PrintedDocuments().size(), 1u);
    EXPECT_EQ(PrintedDocuments()[0].output, wideOutput);
    const std::string written = ReadTestFile(output);
    EXPECT_EQ(written.find("page 1\n"), 0u) << written.substr(0, 400);
    EXPECT_NE(written.find("page 3\n"), std::string::npos);
    EXPECT_NE(written.find("\"page 2\""), std::string::npos);
}

TEST_F(PrintingTest, ACancelledSaveDialogForAFilePrintsNothing) {
    driver.Script().AnswerPrintDialog(0, 0, 1, true).CancelCommonDialog(ModalKind::OpenFile);
    Command(ID_FILE_PRINT);
    EXPECT_TRUE(view->steps.empty());
    EXPECT_TRUE(PrintedDocuments().empty());
}

TEST_F(PrintingTest, PrintSetupShowsTheSetupDialog) {
    bool shown = false;
    driver.Script().OnCommonDialog(ModalKind::Print, [&](HWND dialog) {
        shown = true;
        EXPECT_FALSE(GetDlgItem(dialog, kPrintAllId));  // no pages to choose in the setup
        AnswerPrintDialog(dialog, 0, 0, 1);
    });
    app.OnFilePrintSetup();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(PrintedDocuments().empty());
}

}  // namespace
}  // namespace pennaro::testing
