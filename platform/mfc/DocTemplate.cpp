#include "platform/mfc/DocTemplate.h"

#include <algorithm>

#include "platform/mfc/Document.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/ResourceLoading.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT id, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(id), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {
    LoadTemplate();
}

CDocTemplate::~CDocTemplate() {
    if (m_hMenuShared) DestroyMenu(m_hMenuShared);
    if (m_hAccelTable) DestroyAcceleratorTable(m_hAccelTable);
}

void CDocTemplate::LoadTemplate() {
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
}

BOOL CDocTemplate::GetDocString(CString& text, DocStringIndex index) const {
    text.Empty();
    int start = 0;
    for (int i = 0; i < index; ++i) {
        const int lineFeed = m_strDocStrings.Find('\n', start);
        if (lineFeed < 0) return FALSE;
        start = lineFeed + 1;
    }
    const int end = m_strDocStrings.Find('\n', start);
    text = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
    return TRUE;
}

CDocument* CDocTemplate::CreateNewDocument() {
    CObject* made = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* document = dynamic_cast<CDocument*>(made);
    if (!document) {
        delete made;
        return nullptr;
    }
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* document, CFrameWnd* other) {
    CCreateContext context;
    context.m_pCurrentFrame = other;
    context.m_pCurrentDoc = document;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* made = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) return nullptr;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible) {
    frame->InitialUpdateFrame(document, makeVisible);
}

void CDocTemplate::AddDocument(CDocument* document) { document->m_pDocTemplate = this; }
void CDocTemplate::RemoveDocument(CDocument* document) { document->m_pDocTemplate = nullptr; }

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* path, CDocument*& match) {
    match = nullptr;
    for (POSITION p = GetFirstDocPosition(); p;) {
        CDocument* document = GetNextDoc(p);
        if (!document->GetPathName().IsEmpty() && document->GetPathName() == CString(path)) {
            match = document;
            return yesAlreadyOpen;
        }
    }
    CString extension;
    GetDocString(extension, filterExt);
    const CString name(path);
    if (!extension.IsEmpty() && name.GetLength() >= extension.GetLength() &&
        name.Right(extension.GetLength()).CompareNoCase(extension) == 0)
        return yesAttemptNative;
    return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified() {
    for (POSITION p = GetFirstDocPosition(); p;) {
        if (!GetNextDoc(p)->SaveModified()) return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    std::vector<CDocument*> documents;
    for (POSITION p = GetFirstDocPosition(); p;) documents.push_back(GetNextDoc(p));
    for (CDocument* document : documents) document->OnCloseDocument();
}

namespace {

// Opens `path` into `document` (or makes it new); FALSE when that failed.
BOOL LoadDocument(CDocument* document, const char* path) {
    if (!path) return document->OnNewDocument();
    CWaitCursor wait;
    if (!document->OnOpenDocument(path)) return FALSE;
    document->SetPathName(path);
    return TRUE;
}

}  // namespace

CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (document) {
        // The one document is reused: asked to save first.
        if (!document->SaveModified()) return nullptr;
        POSITION p = document->GetFirstViewPosition();
        if (CView* view = document->GetNextView(p)) frame = view->GetParentFrame();
    } else {
        document = CreateNewDocument();
        if (!document) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        created = true;
    }
    if (!frame) {
        const BOOL autoDelete = document->m_bAutoDelete;
        document->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(document, nullptr);
        document->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            if (created) delete document;
            return nullptr;
        }
    }
    if (!path) SetDefaultTitle(document);
    if (!LoadDocument(document, path)) {
        if (created) frame->DestroyWindow();
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    if (created && app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* document) {
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty()) title = AfxFrameworkString(AFX_IDS_UNTITLED);
    document->SetTitle(title);
}

void CSingleDocTemplate::AddDocument(CDocument* document) {
    CDocTemplate::AddDocument(document);
    m_pOnlyDoc = document;
}

void CSingleDocTemplate::RemoveDocument(CDocument* document) {
    CDocTemplate::RemoveDocument(document);
    if (m_pOnlyDoc == document) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? PositionOfIndex(0) : nullptr; }

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& position) const {
    CDocument* document = position ? m_pOnlyDoc : nullptr;
    position = nullptr;
    return document;
}

CMultiDocTemplate::CMultiDocTemplate(UINT id, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                                     const CRuntimeClass* viewClass)
    : CDocTemplate(id, documentClass, frameClass, viewClass) {
    CMultiDocTemplate::LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() {
    for (CDocument* document : m_docList) document->m_pDocTemplate = nullptr;
}

void CMultiDocTemplate::LoadTemplate() {
    CDocTemplate::LoadTemplate();
    if (!m_hMenuShared) m_hMenuShared = LoadMenu(AfxGetResourceHandle(), ResourceName(static_cast<int>(m_nIDResource)));
    if (!m_hAccelTable)
        m_hAccelTable = LoadAccelerators(AfxGetResourceHandle(), ResourceName(static_cast<int>(m_nIDResource)));
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* path, BOOL makeVisible) {
    CDocument* document = CreateNewDocument();
    if (!document) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    const BOOL autoDelete = document->m_bAutoDelete;
    document->m_bAutoDelete = FALSE;
    CFrameWnd* frame = CreateNewFrame(document, nullptr);
    document->m_bAutoDelete = autoDelete;
    if (!frame) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        delete document;
        return nullptr;
    }
    if (!path) SetDefaultTitle(document);
    if (!LoadDocument(document, path)) {
        frame->DestroyWindow();  // takes the view, which leaves the document
        if (document->GetViewCount() == 0 && document->m_bAutoDelete) delete document;
        return nullptr;
    }
    InitialUpdateFrame(frame, document, makeVisible);
    return document;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* document) {
    CString title;
    if (!GetDocString(title, docName) || title.IsEmpty()) title = AfxFrameworkString(AFX_IDS_UNTITLED);
    CString numbered;
    numbered.Format("%s%d", title.GetString(), ++m_nUntitledCount);
    document->SetTitle(numbered);
}

void CMultiDocTemplate::AddDocument(CDocument* document) {
    CDocTemplate::AddDocument(document);
    m_docList.push_back(document);
}

void CMultiDocTemplate::RemoveDocument(CDocument* document) {
    CDocTemplate::RemoveDocument(document);
    m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), document), m_docList.end());
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.empty() ? nullptr : PositionOfIndex(0); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& position) const {
    const std::size_t index = IndexOfPosition(position);
    CDocument* document = index < m_docList.size() ? m_docList[index] : nullptr;
    position = index + 1 < m_docList.size() ? PositionOfIndex(index + 1) : nullptr;
    return document;
}

}  // namespace pennaro
