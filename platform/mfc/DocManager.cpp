#include "platform/mfc/DocManager.h"

#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/CommonDialogs.h"

namespace pennaro {

CDocManager::~CDocManager() {
    for (CDocTemplate* docTemplate : m_templateList) delete docTemplate;
}

void CDocManager::AddDocTemplate(CDocTemplate* docTemplate) {
    if (docTemplate) m_templateList.push_back(docTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const {
    return m_templateList.empty() ? nullptr : PositionOfIndex(0);
}

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& position) const {
    const std::size_t index = IndexOfPosition(position);
    CDocTemplate* docTemplate = index < m_templateList.size() ? m_templateList[index] : nullptr;
    position = index + 1 < m_templateList.size() ? PositionOfIndex(index + 1) : nullptr;
    return docTemplate;
}

void CDocManager::OnFileNew() {
    if (!m_templateList.empty()) m_templateList.front()->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, 0x1000 /* OFN_FILEMUSTEXIST */ | 0x4 /* OFN_HIDEREADONLY */, TRUE,
                          nullptr))
        return;
    OpenDocumentFile(name);
}

CDocument* CDocManager::OpenDocumentFile(const char* path) {
    if (!path || !*path) return nullptr;
    CDocTemplate* best = nullptr;
    CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
    for (CDocTemplate* docTemplate : m_templateList) {
        CDocument* open = nullptr;
        const CDocTemplate::Confidence confidence = docTemplate->MatchDocType(path, open);
        if (confidence == CDocTemplate::yesAlreadyOpen) {
            // The document is there: its frame comes forward.
            POSITION p = open->GetFirstViewPosition();
            if (CView* view = open->GetNextView(p)) {
                if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
            }
            return open;
        }
        if (confidence > bestConfidence) {
            bestConfidence = confidence;
            best = docTemplate;
        }
    }
    if (!best) return nullptr;
    CDocument* document = best->OpenDocumentFile(path);
    if (document) {
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
    }
    return document;
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                                   CDocTemplate* docTemplate) {
    std::u16string filter;
    CString description, extension;
    if (docTemplate && docTemplate->GetDocString(description, CDocTemplate::filterName) && !description.IsEmpty() &&
        docTemplate->GetDocString(extension, CDocTemplate::filterExt) && !extension.IsEmpty()) {
        filter += description.Wide();
        filter += u'\0';
        filter += u"*" + extension.Wide();
        filter += u'\0';
    }
    filter += AfxFrameworkString(AFX_IDS_ALLFILTER).Wide();
    filter += u'\0';
    filter += u"*.*";
    filter += u'\0';
    filter += u'\0';
    std::u16string buffer = fileName.Wide();
    buffer.resize(1024, u'\0');
    CString title;
    title.LoadString(titleId);
    const std::u16string wideTitle = title.Wide();
    OPENFILENAME ofn;
    CWnd* owner = CWnd::GetSafeOwner();
    ofn.hwndOwner = owner ? AfxSafeHwnd(owner) : HWND{};
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrTitle = wideTitle.c_str();
    ofn.Flags = flags;
    const std::u16string defaultExtension = extension.IsEmpty() ? std::u16string() : extension.Mid(1).Wide();
    if (!defaultExtension.empty()) ofn.lpstrDefExt = defaultExtension.c_str();
    const BOOL chosen = openFileDialog ? GetOpenFileName(&ofn) : GetSaveFileName(&ofn);
    if (chosen) fileName = CString(buffer.c_str());
    return chosen;
}

BOOL CDocManager::SaveAllModified() {
    for (CDocTemplate* docTemplate : m_templateList)
        if (!docTemplate->SaveAllModified()) return FALSE;
    return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL endSession) {
    for (CDocTemplate* docTemplate : m_templateList) docTemplate->CloseAllDocuments(endSession);
}

int CDocManager::GetOpenDocumentCount() {
    int count = 0;
    for (CDocTemplate* docTemplate : m_templateList)
        for (POSITION p = docTemplate->GetFirstDocPosition(); p; docTemplate->GetNextDoc(p)) ++count;
    return count;
}

}  // namespace pennaro
