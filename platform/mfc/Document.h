#pragma once
// Documents: the data a program shows in its views. A document knows its
// views, its title and path, whether it was changed, and loads and saves
// itself through Serialize (or its own OnOpenDocument/OnSaveDocument).
// Saving writes a new file beside the old one and renames it over it, so a
// failed save leaves the old file as it was.
#include <vector>

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/File.h"
#include "platform/mfc/String.h"

namespace pennaro {

class CView;
class CFrameWnd;
class CDocTemplate;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    ~CDocument() override;

    // Views.
    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& position) const;
    int GetViewCount() const { return static_cast<int>(m_viewList.size()); }
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
    virtual void OnChangedViewList();

    // Title, path, template.
    virtual void SetTitle(const char* title);
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetPathName(const char* path, BOOL addToRecentList = TRUE);
    const CString& GetPathName() const { return m_strPathName; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // The modified flag.
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    // New, open, save and close.
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char* path);
    virtual BOOL OnSaveDocument(const char* path);
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    void Serialize(CArchive& archive) override;
    // Asks whether to save a changed document (a message box: Yes saves,
    // No drops the changes, Cancel keeps the document open).
    virtual BOOL SaveModified();
    virtual BOOL CanCloseFrame(CFrameWnd* frame);
    virtual void PreCloseFrame(CFrameWnd* frame);
    // Save (to `path`, or asking for one when null); `replace` makes the
    // document take the new path.
    virtual BOOL DoSave(const char* path, BOOL replace = TRUE);
    virtual BOOL DoFileSave();
    virtual void ReportSaveLoadException(const char* path, CException* e, BOOL saving, UINT defaultId);
    virtual void OnIdle() {}

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;
    BOOL m_bModified = FALSE;
    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

    DECLARE_MESSAGE_MAP()
};

}  // namespace pennaro
