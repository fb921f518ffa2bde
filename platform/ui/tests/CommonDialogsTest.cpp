// The common dialogs, answered by the script.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/testsupport/TestHome.h"
#include "platform/text/CodePage.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Printer.h"
#include "platform/ui/WindowGeometry.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/tests/WindowTestSupport.h"

namespace pennaro {
namespace {

using testing::RecordingClass;
using ui_testing::UiDriver;

// The value() call takes a successful decode for granted, so the bytes passed in must be
// well-formed UTF-8.
std::u16string Wide(const std::string& utf8) { return DecodeCodePage(utf8, kCodePageUtf8).value(); }

class CommonDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner_ = ownerClass_.Create({}, WS_VISIBLE | WS_OVERLAPPEDWINDOW);
        ASSERT_TRUE(owner_);
        SetActiveWindow(owner_);
        // The folder holds one file for each of the two types in Request's filter. The .dic name
        // is not ASCII, so a path that comes back intact has also survived the conversions between
        // UTF-8 and UTF-16.
        folder_ = pennaro::testing::MakeTestFolder("files");
        pennaro::testing::WriteTestFile(folder_ + "/a.txt", "a");
        pennaro::testing::WriteTestFile(folder_ + "/日本.dic", "d");
        wideFolder_ = Wide(folder_);
    }
    void TearDown() override { DestroyWindow(owner_); }

    // An open-file request over the test folder with two types.
    OPENFILENAME Request(DWORD flags, char16_t* buffer, DWORD size) {
        // lStructSize is left as OPENFILENAME sets it up itself. ABufferTooSmallIsReported
        // overwrites it to provoke the size error.
        OPENFILENAME ofn;
        ofn.hwndOwner = owner_;
        // The filter is a run of label and pattern pairs, each string ended by a null. The
        // literal's own terminator adds the second null that closes the list. nFilterIndex counts
        // pairs from 1, so 2 means the dictionaries.
        ofn.lpstrFilter = u"Text (*.txt)\0*.txt\0Dictionaries (*.dic)\0*.dic\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = buffer;
        ofn.nMaxFile = size;
        // This borrows the fixture's string, so wideFolder_ must not change while a returned
        // request is in use.
        ofn.lpstrInitialDir = wideFolder_.c_str();
        // The default extension completes a name typed without one: "a" becomes a.txt and "new"
        // becomes new.txt in the rows of the flags test.
        ofn.lpstrDefExt = u"txt";
        ofn.Flags = flags;
        return ofn;
    }

    UiDriver driver_;
    RecordingClass ownerClass_{u"CommonOwner"};
    HWND owner_;
    std::string folder_;
    std::u16string wideFolder_;
};

TEST_F(CommonDialogsTest, OpenGivesThePathTheTypeAndTellsTheHookOfTheTypeChange) {
    char16_t file[260] = {};
    char16_t title[64] = {};
    OPENFILENAME ofn = Request(OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_EXPLORER, file, 260);
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 64;
    std::vector<UINT> notifications;
    DWORD indexAtTypeChange = 0;
    ofn.lpfnHook = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> UINT_PTR {
        if (message != WM_NOTIFY) return 0;
        const auto* notify = reinterpret_cast<const OFNOTIFY*>(lParam);
        notifications.push_back(notify->hdr.code);
        // The index is read during the notification because the check after the call could not
        // tell whether the structure was already up to date when the hook heard of the change.
        if (notify->hdr.code == CDN_TYPECHANGE) indexAtTypeChange = notify->lpOFN->nFilterIndex;
        return 0;
    };
    // The request starts at type 1, so answering with type 2 is what causes CDN_TYPECHANGE.
    driver_.Script().AnswerFileDialog(u"日本.dic", 2);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_EQ(std::u16string(file), wideFolder_ + u"/日本.dic");
    EXPECT_EQ(ofn.nFilterIndex, 2u);
    EXPECT_EQ(indexAtTypeChange, 2u);
    EXPECT_EQ(notifications, (std::vector<UINT>{CDN_INITDONE, CDN_TYPECHANGE, CDN_FILEOK}));
    // Both offsets count UTF-16 units from the start of the path. The name begins one past the
    // folder and its slash, and the extension three units later, after "日本." and its dot.
    EXPECT_EQ(std::u16string(file + ofn.nFileOffset), u"日本.dic");
    EXPECT_EQ(std::u16string(file + ofn.nFileExtension), u"dic");
    EXPECT_EQ(std::u16string(title), u"日本.dic");
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(CommonDialogsTest, TheFlagsKeepTheDialogUpUntilTheChoiceIsGood) {
    struct Row {
        const char* name;
        bool save;
        DWORD flags;
        std::u16string typed;
        std::u16string boxText;  // the message box that keeps the dialog up
        int boxAnswer;
        BOOL result;             // after the box, the same name is given again (or the dialog cancelled)
        std::u16string path;
    };
    const std::u16string folder = wideFolder_;
    const std::vector<Row> rows = {
        {"a missing file to open", false, OFN_FILEMUSTEXIST, u"missing", u"File not found", IDOK, FALSE, u""},
        {"an existing file to overwrite, refused", true, OFN_OVERWRITEPROMPT, u"a", u"already exists", IDNO, FALSE,
         u""},
        {"an existing file to overwrite, accepted", true, OFN_OVERWRITEPROMPT, u"a", u"already exists", IDYES, TRUE,
         folder + u"/a.txt"},
        {"a file to create", false, OFN_CREATEPROMPT, u"new", u"create it", IDYES, TRUE, folder + u"/new.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char16_t file[260] = {};
        OPENFILENAME ofn = Request(row.flags, file, 260);
        driver_.Script().AnswerFileDialog(row.typed, 0).AnswerMessageBox(row.boxText, row.boxAnswer);
        // A refused choice leaves the dialog up, so those rows need a third answer to get out of
        // it. The accepted rows close after the box, and a cancel queued for them would stay
        // pending. ModalKind::OpenFile serves the save row too.
        if (!row.result) driver_.Script().CancelCommonDialog(ModalKind::OpenFile);
        const BOOL result = row.save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
        EXPECT_EQ(result, row.result);
        // Zero also holds for the cancelled rows: a FALSE result with no extended error means that
        // the user backed out, not that the call failed.
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        if (result) {
            EXPECT_EQ(std::u16string(file), row.path);
        }
        // An empty queue proves that the message box really appeared and took its answer.
        EXPECT_EQ(driver_.Script().Pending(), 0u);
    }
}

TEST_F(CommonDialogsTest, ABufferTooSmallIsReported) {
    char16_t file[8] = {};
    OPENFILENAME ofn = Request(0, file, 8);
    driver_.Script().AnswerFileDialog(u"a.txt", 1);
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // On this error the first unit of the buffer carries the size needed, with the terminating
    // null. A folder of 20 units would give 20 + 6 for "/a.txt" + 1 = 27.
    EXPECT_EQ(static_cast<std::size_t>(file[0]), (wideFolder_ + u"/a.txt").size() + 1);
    // No answer is queued for this call, so the wrong size has to be refused before a dialog comes
    // up.
    ofn.lStructSize = 3;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(CommonDialogsTest, PrintingChoosesPagesCopiesAndGivesAContext) {
    PRINTDLG pd;
    pd.hwndOwner = owner_;
    pd.Flags = PD_RETURNDC;
    pd.nMinPage = 1;
    pd.nMaxPage = 5;
    // Pages 7 to 9 lie outside 1 to 5, so the first answer brings up the message box and the
    // dialog stays for the third answer: pages 2 to 3, two copies.
    driver_.Script().AnswerPrintDialog(7, 9, 1).AnswerMessageBox(u"Enter pages from 1 to 5", IDOK).AnswerPrintDialog(2, 3, 2);
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(pd.Flags & PD_PAGENUMS, PD_PAGENUMS);
    EXPECT_EQ(pd.nFromPage, 2);
    EXPECT_EQ(pd.nToPage, 3);
    EXPECT_EQ(pd.nCopies, 2);
    ASSERT_TRUE(pd.hDC);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, LOGPIXELSX), 600);
    // With PD_RETURNDC the caller owns the device context and has to delete it.
    DeleteDC(pd.hDC);
    EXPECT_FALSE(pd.printerName.empty());
    // The default printer, without a dialog (the script has no answer queued).
    PRINTDLG quiet;
    quiet.Flags = PD_RETURNDEFAULT;
    EXPECT_TRUE(PrintDlg(&quiet));
    EXPECT_EQ(quiet.printerName, pd.printerName);
    // Cancel.
    driver_.Script().CancelCommonDialog(ModalKind::Print);
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

TEST_F(CommonDialogsTest, AFontIsChosenFromTheInitialOne) {
    LOGFONTW font;
    // A negative height is the character height in pixels without internal leading. At 96 pixels
    // an inch, 16 pixels are 16 * 72 / 96 = 12 points, the size the dialog is expected to show.
    font.lfHeight = -16;
    // copy writes the nine letters and no terminator, so the name ends correctly because the rest
    // of lfFaceName is already zero.
    std::u16string(u"MS Gothic").copy(font.lfFaceName, 9);
    CHOOSEFONT cf;
    cf.hwndOwner = owner_;
    cf.lpLogFont = &font;
    cf.Flags = CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS;
    std::u16string shownFace;
    UINT shownSize = 0;
    // The handler reads the controls before it answers, since the initial face and size can be
    // seen only while the dialog is up.
    driver_.Script().OnCommonDialog(ModalKind::Font, [&](HWND d) {
        shownFace = GetWindowString(GetDlgItem(d, kFontFaceId));
        shownSize = GetDlgItemInt(d, kFontSizeId, nullptr, FALSE);
        AnswerFontDialog(d, u"MS Mincho", 10, true, false);
    });
    ASSERT_TRUE(ChooseFont(&cf));
    EXPECT_EQ(shownFace, u"MS Gothic");
    EXPECT_EQ(shownSize, 12u);
    EXPECT_EQ(std::u16string(font.lfFaceName), u"MS Mincho");
    // 10 points are 10 * 96 / 72 = 13.3 pixels, stored as -13. iPointSize counts tenths of a
    // point, hence 100.
    EXPECT_EQ(font.lfHeight, -13);
    EXPECT_EQ(font.lfWeight, FW_BOLD);
    EXPECT_EQ(cf.iPointSize, 100);
    // A size of 0 is refused with a message box, and the dialog stays.
    driver_.Script().AnswerFontDialog(u"MS Mincho", 0, false, false).AnswerMessageBox(u"size", IDOK).CancelCommonDialog(ModalKind::Font);
    EXPECT_FALSE(ChooseFont(&cf));
    // The cancelled run must leave the caller's font as the first run set it.
    EXPECT_EQ(font.lfHeight, -13);
}

TEST_F(CommonDialogsTest, TheFolderBrowserStartsWhereTheCallbackSaysAndAnswersAPath) {
    const std::string sub = pennaro::testing::MakeTestFolder("files/sub");
    BROWSEINFO info;
    info.hwndOwner = owner_;
    info.lpszTitle = u"Choose the dictionary folder";
    std::vector<UINT> heard;
    info.lpfn = [&](HWND dialog, UINT message, LPARAM, LPARAM) {
        heard.push_back(message);
        // The selection can be set once the dialog reports that it is ready. TRUE in wParam says
        // that lParam is a path string and not an item list.
        if (message == BFFM_INITIALIZED)
            SendMessage(dialog, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(wideFolder_.c_str()));
        return 0;
    };
    std::u16string shown;
    driver_.Script().OnCommonDialog(ModalKind::Folder, [&](HWND d) {
        shown = ShownFolder(d);
        AnswerFolderDialog(d, Wide(sub));
    });
    EXPECT_EQ(BrowseForFolder(&info), Wide(sub));
    EXPECT_EQ(shown, wideFolder_);
    // A single entry shows that neither the selection set by the callback nor the scripted answer
    // sent the callback a further message.
    EXPECT_EQ(heard, std::vector<UINT>{BFFM_INITIALIZED});
    // Cancel gives an empty answer; a folder that does not exist keeps the
    // dialog up.
    driver_.Script().CancelCommonDialog(ModalKind::Folder);
    EXPECT_EQ(BrowseForFolder(&info), u"");
    driver_.Script()
        .AnswerFolderDialog(wideFolder_ + u"/none")
        .AnswerMessageBox(u"does not exist", IDOK)
        .AnswerFolderDialog(wideFolder_);
    EXPECT_EQ(BrowseForFolder(&info), wideFolder_);
}

TEST_F(CommonDialogsTest, AnUnscriptedFileDialogFailsTheTest) {
    char16_t file[260] = {};
    OPENFILENAME ofn = Request(0, file, 260);
    BOOL result = TRUE;
    // The macro catches the failure that the driver reports and passes if there is exactly one
    // containing this text. result starts as TRUE, so the check below proves that the call
    // returned FALSE.
    EXPECT_NONFATAL_FAILURE(result = GetSaveFileName(&ofn), "unscripted save file dialog");
    EXPECT_FALSE(result);
}

}  // namespace
}  // namespace pennaro
