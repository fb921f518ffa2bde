#include "platform/mfc/Exceptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/mfc/AppCore.h"
#include "platform/mfc/FrameworkStrings.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)

namespace {

// Copies `text` (with %1 replaced by `name`) into the caller's buffer.
BOOL CopyMessage(const CString& text, const std::string& name, char* buffer, UINT maxChars) {
    if (!buffer || maxChars == 0 || text.IsEmpty()) return FALSE;
    CString message = text;
    message.Replace("%1", name.c_str());
    std::snprintf(buffer, maxChars, "%s", message.GetString());
    return TRUE;
}

}  // namespace

void CException::Delete() {
    if (m_bAutoDelete) delete this;
}

BOOL CException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (buffer && maxChars) *buffer = '\0';
    return FALSE;
}

int CException::ReportError(UINT type, UINT messageId) const {
    char text[512];
    if (GetErrorMessage(text, sizeof text)) return AfxMessageBox(text, type);
    if (messageId) return AfxMessageBox(messageId, type);
    return AfxMessageBox(AFX_IDP_NO_ERROR_AVAILABLE, type);
}

BOOL CFileException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    UINT id = AFX_IDP_FILE_GENERIC;
    switch (m_cause) {
        case none: id = AFX_IDP_FILE_NONE; break;
        case fileNotFound: id = AFX_IDP_FILE_NOT_FOUND; break;
        case badPath: id = AFX_IDP_FILE_BAD_PATH; break;
        case tooManyOpenFiles: id = AFX_IDP_FILE_TOO_MANY_OPEN; break;
        case accessDenied: id = AFX_IDP_FILE_ACCESS_DENIED; break;
        case invalidFile: id = AFX_IDP_FILE_INVALID_FILE; break;
        case removeCurrentDir: id = AFX_IDP_FILE_REMOVE_CURRENT; break;
        case directoryFull: id = AFX_IDP_FILE_DIR_FULL; break;
        case badSeek: id = AFX_IDP_FILE_BAD_SEEK; break;
        case hardIO: id = AFX_IDP_FILE_HARD_IO; break;
        case sharingViolation: id = AFX_IDP_FILE_SHARING; break;
        case lockViolation: id = AFX_IDP_FILE_LOCKING; break;
        case diskFull: id = AFX_IDP_FILE_DISKFULL; break;
        case endOfFile: id = AFX_IDP_FILE_EOF; break;
        default: break;
    }
    return CopyMessage(AfxFrameworkString(id), m_strFileName, buffer, maxChars);
}

int CFileException::OsErrorToException(LONG osError) {
    switch (osError) {
        case 0: return none;
        case ENOENT: return fileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG: return badPath;
        case EMFILE:
        case ENFILE: return tooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return accessDenied;
        case EBUSY:
        case ETXTBSY: return sharingViolation;
        case ENOLCK: return lockViolation;
        case ENOSPC:
        case EDQUOT: return diskFull;
        case EIO: return hardIO;
        case ESPIPE:
        case EOVERFLOW: return badSeek;
        default: return generic;
    }
}

BOOL CArchiveException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    UINT id = AFX_IDP_ARCH_GENERIC;
    switch (m_cause) {
        case none: id = AFX_IDP_ARCH_NONE; break;
        case readOnly: id = AFX_IDP_ARCH_READONLY; break;
        case endOfFile: id = AFX_IDP_ARCH_ENDOFFILE; break;
        case writeOnly: id = AFX_IDP_ARCH_WRITEONLY; break;
        case badIndex: id = AFX_IDP_ARCH_BADINDEX; break;
        case badClass: id = AFX_IDP_ARCH_BADCLASS; break;
        case badSchema: id = AFX_IDP_ARCH_BADSCHEMA; break;
        default: break;
    }
    return CopyMessage(AfxFrameworkString(id), m_strFileName, buffer, maxChars);
}

SCODE COleException::Process(const CException* exception) {
    if (!exception) return static_cast<SCODE>(0x8000FFFFL);  // E_UNEXPECTED
    if (exception->IsKindOf(RUNTIME_CLASS(COleException))) return static_cast<const COleException*>(exception)->m_sc;
    if (exception->IsKindOf(RUNTIME_CLASS(CMemoryException))) return static_cast<SCODE>(0x8007000EL);  // E_OUTOFMEMORY
    if (exception->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return static_cast<SCODE>(0x80004001L);  // E_NOTIMPL
    return static_cast<SCODE>(0x8000FFFFL);
}

BOOL COleException::GetErrorMessage(char* buffer, UINT maxChars, UINT* helpContext) const {
    if (helpContext) *helpContext = 0;
    if (!buffer || maxChars == 0) return FALSE;
    std::snprintf(buffer, maxChars, "0x%08lX", static_cast<unsigned long>(static_cast<ULONG>(m_sc)));
    return TRUE;
}

void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowFileException(int cause, LONG osError, const char* fileName) {
    throw new CFileException(cause, osError, fileName);
}
void AfxThrowArchiveException(int cause, const char* fileName) { throw new CArchiveException(cause, fileName); }
void AfxThrowOleException(SCODE code) { throw new COleException(code); }

}  // namespace pennaro
