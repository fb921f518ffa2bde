#pragma once
// Document templates: which document, frame and view classes go together,
// and the document string of the template's resource id, whose parts are
// split by line feeds: window title, document name, file-new name, filter
// name, filter extension, registry file type id and its name. The menu of
// the same id is the template's (by name "%d+%d*%d" when the program names
// its menus so: LoadTemplate can be overridden).
#include <vector>

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/String.h"
#include "platform/ui/Accelerators.h"
#include "platform/ui/Menus.h"

namespace pennaro {

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
    enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign, yesAttemptNative, yesAlreadyOpen };

    CDocTemplate(UINT id, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass, const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    // Reads the document string (and, for the multi-document template, the
    // shared menu and accelerators).
    virtual void LoadTemplate();
    virtual BOOL GetDocString(CString& text, DocStringIndex index) const;

    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
    virtual CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* document) = 0;
    virtual void AddDocument(CDocument* document);
    virtual void RemoveDocument(CDocument* document);
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& position) const = 0;
    // yesAlreadyOpen (with the document) for a path one of its documents has open.
    virtual Confidence MatchDocType(const char* path, CDocument*& match);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    HMENU m_hMenuShared;
    HACCEL m_hAccelTable;
    int m_nUntitledCount = 0;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    using CDocTemplate::CDocTemplate;
    ~CSingleDocTemplate() override;
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* document) override;
    void AddDocument(CDocument* document) override;
    void RemoveDocument(CDocument* document) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& position) const override;

    CDocument* m_pOnlyDoc = nullptr;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT id, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                      const CRuntimeClass* viewClass);
    ~CMultiDocTemplate() override;
    void LoadTemplate() override;
    CDocument* OpenDocumentFile(const char* path, BOOL makeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* document) override;
    void AddDocument(CDocument* document) override;
    void RemoveDocument(CDocument* document) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& position) const override;

    std::vector<CDocument*> m_docList;
};

// A list's position: the index of the next element plus one.
inline POSITION PositionOfIndex(std::size_t index) { return reinterpret_cast<POSITION>(index + 1); }
inline std::size_t IndexOfPosition(POSITION position) { return reinterpret_cast<std::size_t>(position) - 1; }

}  // namespace pennaro
