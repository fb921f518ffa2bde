#include "platform/mfc/Document.h"

#include <algorithm>

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"
#include "platform/mfc/DocManager.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/MessageBox.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
    for (CView* view : m_viewList) view->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::AddView(CView* view) {
    if (std::find(m_viewList.begin(), m_viewList.end(), view) != m_viewList.end()) return;
    m_viewList.push_back(view);
    view->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* view) {
    auto it = std::find(m_viewList.begin(), m_viewList.end(), view);
    if (it == m_viewList.end()) return;
    m_viewList.erase(it);
    view->m_pDocument = nullptr;
    OnChangedViewList();  // may delete the document
}

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.empty() ? nullptr : PositionOfIndex(0); }

CView* CDocument::GetNextView(POSITION& position) const {
    const std::size_t index = IndexOfPosition(position);
    CView* view = index < m_viewList.size() ? m_viewList[index] : nullptr;
    position = index + 1 < m_viewList.size() ? PositionOfIndex(index + 1) : nullptr;
    return view;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views)
        if (view != sender) view->OnUpdate(sender, hint, hintObject);
}

void CDocument::OnChangedViewList() {
    if (m_viewList.empty() && m_bAutoDelete) {
        OnCloseDocument();
        return;
    }
    for (CView* view : m_viewList)
        if (CFrameWnd* frame = view->GetParentFrame()) frame->DelayRecalcLayout();
}

void CDocument::SetTitle(const char* title) {
    m_strTitle = title;
    for (CView* view : m_viewList)
        if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::SetPathName(const char* path, BOOL addToRecentList) {
    m_strPathName = path;
    const int slash = std::max(m_strPathName.ReverseFind('/'), m_strPathName.ReverseFind('\\'));
    SetTitle(m_strPathName.Mid(slash + 1));
    if (addToRecentList) {
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
    }
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* path) {
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);  // changed until it has loaded whole
    try {
        CArchive archive(&file, CArchive::load);
        archive.m_pDocument = this;
        Serialize(archive);
        archive.Close();
    } catch (CException* e) {
        file.Abort();
        DeleteContents();
        ReportSaveLoadException(path, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* path) {
    // The data goes to memory first, then to a new file renamed over the
    // old one: a failure anywhere leaves the old file whole.
    CMemFile memory;
    try {
        CArchive archive(&memory, CArchive::store);
        archive.m_pDocument = this;
        Serialize(archive);
        archive.Close();
    } catch (CException* e) {
        ReportSaveLoadException(path, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    try {
        AtomicFileWriter writer(mfc_detail::NativePath(path));
        writer.Write(memory.Data());
        writer.Commit();
    } catch (const FileException& failure) {
        CFileException error(CFileException::OsErrorToException(failure.ErrorNumber() ? failure.ErrorNumber() : EIO),
                             failure.ErrorNumber(), path);
        ReportSaveLoadException(path, &error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // The frames go (each takes its views); the document follows when it deletes itself.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else {
            RemoveView(view);
        }
        if (!m_viewList.empty() && m_viewList.front() == view) RemoveView(view);  // a view whose frame stayed
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    if (m_bAutoDelete) delete this;
}

void CDocument::DeleteContents() {}

void CDocument::Serialize(CArchive&) {}

BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strPathName;
    if (name.IsEmpty()) name = m_strTitle;
    if (name.IsEmpty()) name = AfxFrameworkString(AFX_IDS_UNTITLED);
    else {
        const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
        name = name.Mid(slash + 1);
    }
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE, name);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
        case IDCANCEL: return FALSE;
        case IDYES: return DoFileSave();
        default: return TRUE;  // No: the changes are dropped
    }
}

BOOL CDocument::CanCloseFrame(CFrameWnd* frame) {
    // Another frame showing this document lets this one go without asking.
    for (CView* view : m_viewList) {
        CFrameWnd* other = view->GetParentFrame();
        if (other && other != frame) return TRUE;
    }
    return SaveModified();
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::DoSave(const char* path, BOOL replace) {
    CString newName = path ? CString(path) : CString();
    if (newName.IsEmpty()) {
        CWinApp* app = AfxGetApp();
        newName = m_strPathName;
        if (replace && newName.IsEmpty()) {
            newName = m_strTitle;
            const int bad = newName.FindOneOf(" #%;/\\");
            if (bad >= 0) newName = newName.Left(bad);
            CString extension;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt) && !extension.IsEmpty())
                newName += extension;
        }
        if (!app || !app->m_pDocManager ||
            !app->m_pDocManager->DoPromptFileName(newName, replace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                                  0x4 | 0x800 /* OFN_HIDEREADONLY | OFN_PATHMUSTEXIST */, FALSE,
                                                  m_pDocTemplate))
            return FALSE;
    }
    CWaitCursor wait;
    if (!OnSaveDocument(newName)) return FALSE;  // the file on disk is as it was
    if (replace) SetPathName(newName);
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    return DoSave(m_strPathName.IsEmpty() ? nullptr : m_strPathName.GetString());
}

void CDocument::ReportSaveLoadException(const char* path, CException* e, BOOL saving, UINT defaultId) {
    UINT id = defaultId;
    CString name = path ? CString(path) : m_strPathName;
    const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    const CString title = name.Mid(slash + 1);
    CString message;
    if (e && e->IsKindOf(RUNTIME_CLASS(CUserException))) return;  // already reported
    if (e && e->IsKindOf(RUNTIME_CLASS(CArchiveException))) {
        switch (static_cast<CArchiveException*>(e)->m_cause) {
            case CArchiveException::endOfFile:
            case CArchiveException::badIndex:
            case CArchiveException::badClass:
            case CArchiveException::badSchema: id = AFX_IDP_FAILED_INVALID_FORMAT; break;
            default: break;
        }
    } else if (e && e->IsKindOf(RUNTIME_CLASS(CFileException))) {
        switch (static_cast<CFileException*>(e)->m_cause) {
            case CFileException::fileNotFound:
            case CFileException::badPath: id = AFX_IDP_FAILED_INVALID_PATH; break;
            case CFileException::diskFull: id = AFX_IDP_FAILED_DISK_FULL; break;
            case CFileException::accessDenied:
            case CFileException::sharingViolation:
                id = saving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ;
                break;
            default: break;
        }
    }
    AfxFormatString1(message, id, title);
    AfxMessageBox(message, MB_ICONEXCLAMATION, id);
}

BOOL CDocument::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) {
    if (CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, code, extra, handlerInfo);
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

}  // namespace pennaro
