// Documents: new, open, save and close through the template and manager,
// the save question, a failed save, and the recent-file list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "TestApplication.h"
#include "platform/sync/MessageQueue.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

using ui_testing::UiDriver;

std::string Home() { return std::getenv("PENNARO_HOME"); }

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes a document file holding `text`.
void WriteDocument(const std::string& path, const char* text) {
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    CArchive archive(&file, CArchive::store);
    archive << CString(text);
}

class DocumentsTest : public ::testing::Test {
protected:
    UiDriver driver;
    OpenTestApplication test;
};

TEST_F(DocumentsTest, ANewDocumentIsUntitledAndSavesWhereItIsToldAndReopens) {
    ASSERT_TRUE(test.document);
    EXPECT_EQ(test.document->GetTitle(), CString("TestDoc"));  // the template's document name
    test.document->text = "saved text";
    test.document->SetModifiedFlag();
    const std::string path = Home() + "/first.tst";
    ASSERT_TRUE(test.document->DoSave(path.c_str()));
    EXPECT_FALSE(test.document->IsModified());
    EXPECT_EQ(test.document->GetPathName(), CString(path.c_str()));
    EXPECT_EQ(test.document->GetTitle(), CString("first.tst"));
    CString shown;
    test.frame->GetWindowText(shown);
    EXPECT_EQ(shown, CString("first.tst - Framework Test"));

    // Opening it again reads the file into the one document of the template.
    test.document->text = "changed";
    CDocument* again = test.app.OpenDocumentFile(path.c_str());
    EXPECT_EQ(again, test.document);  // the same path: the open document, not read again
    EXPECT_EQ(test.document->text, CString("changed"));
}

TEST_F(DocumentsTest, OpeningTheSamePathTwiceActivatesTheOpenDocument) {
    const std::string path = Home() + "/twice.tst";
    WriteDocument(path, "from disk");
    auto* opened = dynamic_cast<CTestDoc*>(test.app.OpenDocumentFile(path.c_str()));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->text, CString("from disk"));
    EXPECT_EQ(opened->loads, 1);
    EXPECT_EQ(test.app.OpenDocumentFile(path.c_str()), opened);
    EXPECT_EQ(opened->loads, 1);
}

TEST_F(DocumentsTest, ClosingAModifiedDocumentAsksToSaveAndNoClosesIt) {
    ASSERT_TRUE(test.document);
    test.document->SetModifiedFlag();
    driver.Script().AnswerMessageBox(u"Save changes to TestDoc?", IDNO);
    test.frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(test.app.m_pMainWnd, nullptr);
    EXPECT_EQ(test.app.GetOpenDocumentCount(), 0);
    MSG quit;
    EXPECT_TRUE(PeekMessage(&quit, HWND{}, WM_QUIT, WM_QUIT, PM_REMOVE));  // the main frame ended the loop
}

TEST_F(DocumentsTest, CancelKeepsTheModifiedDocumentOpen) {
    ASSERT_TRUE(test.document);
    test.document->SetModifiedFlag();
    driver.Script().AnswerMessageBox(u"Save changes", IDCANCEL);
    test.frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(test.app.m_pMainWnd, test.frame);
    EXPECT_EQ(test.app.GetOpenDocumentCount(), 1);
}

TEST_F(DocumentsTest, ADamagedFileIsReportedAndLeavesNoHalfLoadedDocument) {
    const std::string path = Home() + "/damaged.tst";
    {
        std::ofstream out(path, std::ios::binary);
        out << '\xFF' << '\xFF' << '\xFF' << "short";  // a length past the end
    }
    driver.Script().AnswerMessageBox(u"Unexpected file format.", IDOK);
    EXPECT_EQ(test.app.OpenDocumentFile(path.c_str()), nullptr);
}

TEST_F(DocumentsTest, ASaveThatFailsHalfWayLeavesTheEarlierFileByteForByte) {
    ASSERT_TRUE(test.document);
    const std::string path = Home() + "/kept.tst";
    WriteDocument(path, "earlier");
    const std::string before = ReadWhole(path);
    test.document->text = "newer";
    test.document->failWhileStoring = true;
    test.document->SetModifiedFlag();
    driver.Script().AnswerMessageBox(u"Destination disk drive is full.", IDOK);
    EXPECT_FALSE(test.document->DoSave(path.c_str()));
    EXPECT_EQ(ReadWhole(path), before);
    EXPECT_TRUE(test.document->IsModified());
    EXPECT_NE(test.document->GetPathName(), CString(path.c_str()));
}

TEST(RecentFilesTest, TheListKeepsTheOrderOfTheLastOpensAcrossARestart) {
    UiDriver driver;
    const std::string a = Home() + "/a.tst", b = Home() + "/b.tst", c = Home() + "/c.tst";
    for (const std::string* path : {&a, &b, &c}) WriteDocument(*path, "x");
    {
        OpenTestApplication first;
        first.app.SetRegistryKey("Pennaro Tests");
        first.app.LoadStdProfileSettings(4);
        for (const std::string* path : {&a, &b, &c, &a}) ASSERT_TRUE(first.app.OpenDocumentFile(path->c_str()));
        first.app.ExitInstance();
    }
    OpenTestApplication second;
    second.app.SetRegistryKey("Pennaro Tests");
    second.app.LoadStdProfileSettings(4);
    ASSERT_TRUE(second.app.m_pRecentFileList);
    ASSERT_EQ(second.app.m_pRecentFileList->GetSize(), 3);
    EXPECT_EQ((*second.app.m_pRecentFileList)[0], CString(a.c_str()));
    EXPECT_EQ((*second.app.m_pRecentFileList)[1], CString(c.c_str()));
    EXPECT_EQ((*second.app.m_pRecentFileList)[2], CString(b.c_str()));
}

}  // namespace
}  // namespace pennaro::testing
