#pragma once
// The framework's data transfer objects.
//
// COleDataSource offers data: formats cached as global memory or streams,
// dragged (DoDragDrop) or put on the clipboard (SetClipboard). Its count
// starts at one, the creator's; at zero it deletes itself (a source made
// with new and handed to the clipboard belongs to the clipboard then).
//
// COleDataObject reads data: a drop's data object, or the clipboard's.
//
// COleDropTarget is a window's drop target: once registered, the drags
// over the window reach its virtuals with points in the window's client
// coordinates. By default they go to the window's CView handlers (a view
// accepts nothing unless it overrides them). A drop asks OnDragOver for
// the default effect, then OnDropEx; when that answers -1 (not handled),
// OnDrop with the default effect.
//
// COleDropSource is the source's side of a drag: it starts when the mouse
// leaves the start rectangle (or the drag delay passes with the button
// held); a release or Esc before that starts nothing. Once started, Esc
// cancels and the release of the button drops.
#include <vector>

#include "platform/com/Core.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Geometry.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

class CWnd;

class COleDataObject {
public:
    COleDataObject() = default;
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // With `autoRelease` the object is released when this lets it go.
    void Attach(IDataObject* data, BOOL autoRelease = TRUE);
    IDataObject* Detach();
    void Release();
    // The clipboard's data (OleGetClipboard); FALSE when it cannot be read.
    BOOL AttachClipboard();

    void BeginEnumFormats();
    BOOL GetNextFormat(FORMATETC* format);
    // The format is there in a medium the format record allows (by default
    // global memory or a stream).
    BOOL IsDataAvailable(CLIPFORMAT format, FORMATETC* formatEtc = nullptr);
    // The medium as the data object gives it (the caller releases it).
    BOOL GetData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc = nullptr);
    // The data as global memory the caller owns (a stream's bytes are
    // copied into it); null when it is not there.
    HGLOBAL GetGlobalData(CLIPFORMAT format, FORMATETC* formatEtc = nullptr);
    // The data as a file in memory, from its start (the caller deletes it);
    // null when it is not there.
    CFile* GetFileData(CLIPFORMAT format, FORMATETC* formatEtc = nullptr);

    IDataObject* m_lpDataObject = nullptr;
    BOOL m_bAutoRelease = TRUE;

private:
    IEnumFORMATETC* enumerator_ = nullptr;
};

class COleDropSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropSource)
public:
    COleDropSource();
    ~COleDropSource() override;
    // Esc cancels; the release of the button that started it drops.
    virtual SCODE QueryContinueDrag(BOOL escapePressed, DWORD keyState);
    // The standard cursors.
    virtual SCODE GiveFeedback(DROPEFFECT effect);
    // Waits, holding the capture for `window`, until the mouse leaves
    // m_rectStartDrag (screen coordinates) or the drag delay passes: TRUE;
    // FALSE when the button is released or Esc pressed first.
    virtual BOOL OnBeginDrag(CWnd* window);

    CRect m_rectStartDrag;
    BOOL m_bDragStarted = FALSE;
    DWORD m_dwButtonCancel = 0;
    DWORD m_dwButtonDrop = 0;
    // The distance around the press that starts no drag, and the delay (ms).
    static constexpr int nDragMinDist = 2;
    static constexpr DWORD nDragDelay = 200;

    IDropSource* GetDropSource();

private:
    class Interface;
    Interface* interface_;
};

class COleDataSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    ~COleDataSource() override;

    // The source takes the block over (frees it when emptied or deleted).
    void CacheGlobalData(CLIPFORMAT format, HGLOBAL data, FORMATETC* formatEtc = nullptr);
    // Takes the medium over (global memory or a stream).
    void CacheData(CLIPFORMAT format, STGMEDIUM* medium, FORMATETC* formatEtc = nullptr);
    void Empty();

    // Drags the data: the drag starts once the mouse leaves `startRect`
    // (screen coordinates; null: a few pixels around the press) or the
    // drag delay passes; answers the drop's effect (DROPEFFECT_NONE when
    // it did not start, was cancelled or nothing took it).
    DROPEFFECT DoDragDrop(DWORD effects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          const RECT* startRect = nullptr, COleDropSource* dropSource = nullptr);
    // Puts the data on the clipboard; the clipboard takes the creator's
    // reference over.
    void SetClipboard();
    // The data stays on the clipboard, the source goes.
    static void FlushClipboard();
    // The source whose data is on the clipboard now, or null.
    static COleDataSource* GetClipboardOwner();

    // The data object (not counted for the caller).
    IDataObject* GetDataObject();
    DWORD InternalAddRef();
    DWORD InternalRelease();

private:
    class Interface;
    struct Entry {
        FORMATETC format;
        STGMEDIUM medium;
    };
    friend class Interface;
    std::vector<Entry> cache_;
    Interface* interface_;
    DWORD references_ = 1;
};

class COleDropTarget : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    ~COleDropTarget() override;  // revokes

    BOOL Register(CWnd* window);
    virtual void Revoke();

    virtual DROPEFFECT OnDragEnter(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* window, COleDataObject* data, DWORD keyState, CPoint point);
    virtual void OnDragLeave(CWnd* window);
    virtual BOOL OnDrop(CWnd* window, COleDataObject* data, DROPEFFECT dropEffect, CPoint point);
    // -1 (as DROPEFFECT) when not handled.
    virtual DROPEFFECT OnDropEx(CWnd* window, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                CPoint point);
    // DROPEFFECT_SCROLL (with an effect) when it scrolled the window.
    virtual DROPEFFECT OnDragScroll(CWnd* window, DWORD keyState, CPoint point);

    CWnd* GetWindow() const { return m_pWnd; }
    IDropTarget* GetDropTarget();

protected:
    CWnd* m_pWnd = nullptr;

private:
    class Interface;
    friend class Interface;
    Interface* interface_;
    HWND registered_;  // kept: the window object may have let its handle go first
};

}  // namespace pennaro
