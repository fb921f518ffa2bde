#pragma once
// The document manager: the templates of the program, new and open, and
// the file dialogs they ask with. Opening a path that a document has open
// already brings that document's frame forward instead.
#include <vector>

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

class CDocTemplate;
class CDocument;

class CDocManager {
public:
    CDocManager() = default;
    virtual ~CDocManager();  // deletes its templates

    virtual void AddDocTemplate(CDocTemplate* docTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& position) const;
    virtual void OnFileNew();
    virtual void OnFileOpen();
    virtual CDocument* OpenDocumentFile(const char* path);
    // Asks for a file name (open or save dialog); FALSE when cancelled.
    virtual BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                                  CDocTemplate* docTemplate);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL endSession);
    virtual int GetOpenDocumentCount();

protected:
    std::vector<CDocTemplate*> m_templateList;
};

}  // namespace pennaro
