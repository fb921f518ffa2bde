// The framework's drag and drop: a pane view that takes one dropped text
// file and refuses when read-only, a tree whose items are dragged in a
// format of its own and read back by its drop target, the data source on
// the clipboard, and a data object read from a stream.
#include <gtest/gtest.h>

#include <cstring>

#include "FramedViewTest.h"
#include "platform/com/DataTransfer.h"
#include "platform/com/Stream.h"
#include "platform/mfc/ControlClasses.h"
#include "platform/mfc/OleDragDrop.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DataObjects.h"
#include "platform/ui/DropFiles.h"
#include "platform/ui/OleClipboard.h"
#include "platform/ui/TreeView.h"

namespace pennaro::testing {
namespace {

// The files a drop offers, or none.
std::vector<std::filesystem::path> DroppedFiles(COleDataObject* data) {
    const HGLOBAL block = data->GetGlobalData(CF_HDROP);
    if (!block) return {};
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    const auto bytes = ReadStgMediumBytes(medium);
    ReleaseStgMedium(&medium);
    return bytes ? ReadDropFiles(*bytes) : std::vector<std::filesystem::path>{};
}

// A pane that takes one ".txt" file (in any case) unless it is read-only.
class CPaneView : public CView {
public:
    void OnDraw(CDC*) override {}
    afx_msg int OnCreate(CREATESTRUCT* create) {
        if (CView::OnCreate(create) == -1) return -1;
        return target.Register(this) ? 0 : -1;
    }
    DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keyState, CPoint point) override {
        return OnDragOver(data, keyState, point);
    }
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD, CPoint) override {
        if (readOnly || !data->IsDataAvailable(CF_HDROP)) return DROPEFFECT_NONE;
        const auto files = DroppedFiles(data);
        if (files.size() != 1) return DROPEFFECT_NONE;
        std::string extension = files[0].extension().string();
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return extension == ".txt" ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDropEx(COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT, CPoint point) override {
        if (dropDefault == DROPEFFECT_NONE) return DROPEFFECT_NONE;
        for (const auto& file : DroppedFiles(data))
            dropped.push_back(file.string() + " at " + std::to_string(point.x) + "," + std::to_string(point.y));
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(COleDataObject*, DROPEFFECT, CPoint) override {
        plainDrops++;
        return TRUE;
    }

    COleDropTarget target;
    bool readOnly = false;
    std::vector<std::string> dropped;
    int plainDrops = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaneView, CView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

const UINT kTreeFormat = RegisterClipboardFormat(u"P6DragTest_TreeCtrl");

// Reads the dragged item from the format's block (its handle at offset 4)
// and the item under the point; copy with Ctrl, else move.
class CTreeDropTarget : public COleDropTarget {
public:
    DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point) override {
        return OnDragOver(window, data, keyState, point);
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint) override {
        if (!data->IsDataAvailable(static_cast<CLIPFORMAT>(kTreeFormat))) return DROPEFFECT_NONE;
        return (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    }
    BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT effect, CPoint) override {
        CFile* file = data->GetFileData(static_cast<CLIPFORMAT>(kTreeFormat));
        if (!file) return FALSE;
        std::uint32_t record[2] = {};
        const UINT read = file->Read(record, sizeof record);
        delete file;
        if (read != sizeof record) return FALSE;
        auto* tree = static_cast<CTreeCtrl*>(window);
        drops.push_back(std::string(effect == DROPEFFECT_COPY ? "copy " : "move ") + std::to_string(record[0]) +
                        " " + tree->GetItemText(HTREEITEM{record[1]}).GetString());
        return TRUE;
    }
    std::vector<std::string> drops;
};

class CDraggingTree : public CTreeCtrl {
public:
    afx_msg void OnBeginDrag(NMHDR* header, LRESULT*) {
        const auto* drag = reinterpret_cast<NMTREEVIEW*>(header);
        // The database index, then the item's handle.
        const std::uint32_t record[2] = {7, static_cast<std::uint32_t>(drag->itemNew.hItem.Value())};
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof record);
        std::memcpy(GlobalLock(block), record, sizeof record);
        GlobalUnlock(block);
        COleDataSource source;
        source.CacheGlobalData(static_cast<CLIPFORMAT>(kTreeFormat), block);
        // The drag starts once the mouse leaves a few pixels around the press.
        effects.push_back(source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    }
    std::vector<DROPEFFECT> effects;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDraggingTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_BEGINDRAG, OnBeginDrag)
END_MESSAGE_MAP()

class OleDragDropTest : public FramedViewTest<CFrameWnd, CPaneView> {
protected:
    OleDragDropTest() : FramedViewTest("Panes", CRect(0, 0, 400, 300)) {}
};

TEST_F(OleDragDropTest, OneDroppedTextFileReachesOnDropExAndAReadOnlyPaneRefuses) {
    const HWND pane = view->GetSafeHwnd();
    EXPECT_EQ(driver.DropData(pane, {40, 30}, {FileListFormat({u"/data/Notes.TXT"})}), DROPEFFECT_COPY);
    EXPECT_EQ(view->dropped, std::vector<std::string>{"/data/Notes.TXT at 40,30"});
    EXPECT_EQ(view->plainDrops, 0);  // OnDropEx handled it

    const struct {
        std::vector<std::u16string> files;
        bool readOnly;
    } refused[] = {
        {{u"/data/a.txt", u"/data/b.txt"}, false},
        {{u"/data/report.doc"}, false},
        {{u"/data/Notes.txt"}, true},
    };
    for (const auto& r : refused) {
        view->readOnly = r.readOnly;
        EXPECT_EQ(driver.DropData(pane, {40, 30}, {FileListFormat(r.files)}), DROPEFFECT_NONE);
    }
    EXPECT_EQ(view->dropped.size(), 1u);
    // Text is not a file list.
    view->readOnly = false;
    EXPECT_EQ(driver.DropData(pane, {40, 30}, TextFormats(u"/data/Notes.txt")), DROPEFFECT_NONE);
    // Revoked, the pane takes nothing.
    view->target.Revoke();
    EXPECT_EQ(driver.DropData(pane, {40, 30}, {FileListFormat({u"/data/Notes.txt"})}), DROPEFFECT_NONE);
    EXPECT_EQ(view->dropped.size(), 1u);
}

TEST_F(OleDragDropTest, ATreeItemDraggedInItsOwnFormatIsReadBackByTheTreesDropTarget) {
    CDraggingTree tree;
    ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 200, 150), view, 300));
    tree.InsertItem("Category");
    tree.InsertItem("Sub-category");
    CTreeDropTarget target;
    ASSERT_TRUE(target.Register(&tree));
    // Pressed on the first item, dragged below the second, within the tree.
    ASSERT_TRUE(driver.Drag(tree.GetSafeHwnd(), {20, 5}, tree.GetSafeHwnd(), {60, 120}));
    driver.RunUntilIdle();
    EXPECT_EQ(target.drops, std::vector<std::string>{"move 7 Category"});
    EXPECT_EQ(tree.effects, std::vector<DROPEFFECT>{DROPEFFECT_MOVE});
    // With Ctrl it is a copy.
    ASSERT_TRUE(driver.Drag(tree.GetSafeHwnd(), {20, 5}, tree.GetSafeHwnd(), {60, 120}, ui_testing::kControl));
    driver.RunUntilIdle();
    EXPECT_EQ(target.drops.back(), "copy 7 Category");
    EXPECT_EQ(tree.effects.back(), DROPEFFECT_COPY);
    // A drop outside any target is none.
    ASSERT_TRUE(driver.Drag(tree.GetSafeHwnd(), {20, 5}, view->GetSafeHwnd(), {250, 180}));
    driver.RunUntilIdle();
    EXPECT_EQ(tree.effects.back(), DROPEFFECT_NONE);
    EXPECT_EQ(target.drops.size(), 2u);
}

TEST_F(OleDragDropTest, ADataSourceOnTheClipboardIsReadThroughADataObjectAndStaysAfterFlushing) {
    const UINT format = RegisterClipboardFormat(u"P6DragTest_Entries");
    auto* source = new COleDataSource;
    const std::vector<std::uint8_t> entries{'e', 'n', 't', 'r', 'y'};
    source->CacheGlobalData(static_cast<CLIPFORMAT>(format), GlobalFromBytes(entries));
    // A stream is offered as global memory too.
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(HGLOBAL{}, TRUE, &stream), S_OK);
    const char text[] = "streamed";
    stream->Write(text, sizeof text, nullptr);
    STGMEDIUM medium;
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream;
    source->CacheData(CF_TEXT, &medium);
    source->SetClipboard();
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), source);
    EXPECT_EQ(ReadClipboardText(HWND{}), u"streamed");

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_TRUE(data.IsDataAvailable(static_cast<CLIPFORMAT>(format)));
    EXPECT_FALSE(data.IsDataAvailable(CF_HDROP));
    CFile* file = data.GetFileData(CF_TEXT);
    ASSERT_TRUE(file);
    char read[32] = {};
    EXPECT_EQ(file->Read(read, sizeof read), sizeof text);
    EXPECT_STREQ(read, "streamed");
    delete file;
    data.BeginEnumFormats();
    FORMATETC next;
    std::vector<CLIPFORMAT> formats;
    while (data.GetNextFormat(&next)) formats.push_back(next.cfFormat);
    EXPECT_EQ(formats, (std::vector<CLIPFORMAT>{static_cast<CLIPFORMAT>(format), CF_TEXT}));
    data.Release();

    COleDataSource::FlushClipboard();  // the clipboard lets the source go; the data stays
    EXPECT_EQ(COleDataSource::GetClipboardOwner(), nullptr);
    ASSERT_TRUE(data.AttachClipboard());
    const HGLOBAL block = data.GetGlobalData(static_cast<CLIPFORMAT>(format));
    ASSERT_TRUE(block);
    EXPECT_EQ(GlobalSize(block), entries.size());
    GlobalFree(block);
}

}  // namespace
}  // namespace pennaro::testing
