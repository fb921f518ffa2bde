#include "platform/mfc/OleDocument.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/WinApp.h"
#include "platform/text/StrictUtf8.h"
#include "platform/ui/MessageBox.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(COleStreamFile, CFile)
IMPLEMENT_DYNAMIC(COleDocument, CDocument)

namespace {

// The storage calls' form (UTF-16) of a path or name in code page 932.
std::u16string WideOf(const char* cp932) {
    std::u16string wide;
    DecodeUtf8(mfc_detail::NativePath(cp932), wide);
    return wide;
}

void ThrowIfFailed(HRESULT hr) {
    if (FAILED(hr)) AfxThrowOleException(hr);
}

bool FileExists(const char* path) {
    struct stat info;
    return stat(mfc_detail::NativePath(path).c_str(), &info) == 0;
}

}  // namespace

// --- COleStreamFile ---

COleStreamFile::COleStreamFile(IStream* stream) : m_lpStream(stream) {}

COleStreamFile::~COleStreamFile() { Abort(); }

void COleStreamFile::Attach(IStream* stream) { m_lpStream = stream; }

IStream* COleStreamFile::Detach() { return m_lpStream.Detach(); }

BOOL COleStreamFile::OpenStream(IStorage* storage, const char* name, DWORD mode, CFileException* error) {
    m_lpStream = nullptr;
    const std::u16string wide = WideOf(name);
    m_scLastError = storage->OpenStream(wide.c_str(), nullptr, mode, 0, &m_lpStream);
    if (FAILED(m_scLastError) && error) {
        error->m_cause = m_scLastError == STG_E_FILENOTFOUND ? CFileException::fileNotFound : CFileException::generic;
        error->m_lOsError = m_scLastError;
    }
    m_strFileName = name;
    return SUCCEEDED(m_scLastError);
}

BOOL COleStreamFile::CreateStream(IStorage* storage, const char* name, DWORD mode, CFileException* error) {
    m_lpStream = nullptr;
    const std::u16string wide = WideOf(name);
    m_scLastError = storage->CreateStream(wide.c_str(), mode, 0, 0, &m_lpStream);
    if (FAILED(m_scLastError) && error) {
        error->m_cause = CFileException::generic;
        error->m_lOsError = m_scLastError;
    }
    m_strFileName = name;
    return SUCCEEDED(m_scLastError);
}

UINT COleStreamFile::Read(void* buffer, UINT count) {
    ULONG read = 0;
    ThrowIfFailed(m_lpStream ? m_lpStream->Read(buffer, count, &read) : E_UNEXPECTED);
    return read;
}

void COleStreamFile::Write(const void* buffer, UINT count) {
    ULONG written = 0;
    ThrowIfFailed(m_lpStream ? m_lpStream->Write(buffer, count, &written) : E_UNEXPECTED);
    if (written != count) AfxThrowOleException(STG_E_MEDIUMFULL);
}

ULONGLONG COleStreamFile::Seek(LONGLONG offset, UINT from) {
    LARGE_INTEGER move;
    move.QuadPart = offset;
    ULARGE_INTEGER position;
    ThrowIfFailed(m_lpStream ? m_lpStream->Seek(move, from, &position) : E_UNEXPECTED);
    return position.QuadPart;
}

ULONGLONG COleStreamFile::GetPosition() const {
    ULARGE_INTEGER position;
    ThrowIfFailed(m_lpStream ? m_lpStream->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position) : E_UNEXPECTED);
    return position.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const {
    STATSTG stat;
    ThrowIfFailed(m_lpStream ? m_lpStream->Stat(&stat, STATFLAG_NONAME) : E_UNEXPECTED);
    return stat.cbSize.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG length) {
    ULARGE_INTEGER size;
    size.QuadPart = length;
    ThrowIfFailed(m_lpStream ? m_lpStream->SetSize(size) : E_UNEXPECTED);
}

void COleStreamFile::Flush() {
    if (m_lpStream) ThrowIfFailed(m_lpStream->Commit(STGC_DEFAULT));
}

void COleStreamFile::Close() { m_lpStream = nullptr; }

void COleStreamFile::Abort() { m_lpStream = nullptr; }

// --- COleDocument ---

COleDocument::COleDocument() = default;

COleDocument::~COleDocument() = default;

BOOL COleDocument::OnNewDocument() {
    m_lpRootStg = nullptr;
    return CDocument::OnNewDocument();
}

BOOL COleDocument::OnOpenDocument(const char* path) {
    if (!m_bCompoundFile) return CDocument::OnOpenDocument(path);
    m_lpRootStg = nullptr;
    const std::u16string name = WideOf(path);
    ComPtr<IStorage> storage;
    HRESULT hr = StgOpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE,
                                nullptr, 0, &storage);
    if (FAILED(hr) && hr != STG_E_INVALIDHEADER && hr != STG_E_FILENOTFOUND && hr != STG_E_DOCFILECORRUPT) {
        // Not ours to write (a read-only file, another writer): read a
        // snapshot of it, letting the writer go on.
        hr = StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_NONE, nullptr, 0,
                            &storage);
    }
    if (hr == STG_E_INVALIDHEADER) {
        // A file that is not a compound file: its bytes become the stream
        // "CONTENTS"; saving into it makes it a compound file.
        hr = StgOpenStorage(name.c_str(), nullptr,
                            STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_CONVERT, nullptr, 0,
                            &storage);
        if (FAILED(hr)) {
            hr = StgOpenStorage(name.c_str(), nullptr,
                                STGM_READ | STGM_TRANSACTED | STGM_SHARE_DENY_NONE | STGM_CONVERT, nullptr, 0,
                                &storage);
        }
    }
    if (FAILED(hr)) {
        COleException error(hr);
        ReportSaveLoadException(path, &error, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);  // changed until it has loaded whole
    m_lpRootStg = storage;
    try {
        LoadFromStorage();
    } catch (CException* e) {
        m_lpRootStg = nullptr;
        DeleteContents();
        ReportSaveLoadException(path, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL COleDocument::DoSave(const char* path, BOOL replace) {
    m_bRemember = replace;
    const BOOL saved = CDocument::DoSave(path, replace);
    m_bRemember = TRUE;
    return saved;
}

BOOL COleDocument::OnSaveDocument(const char* path) {
    if (!m_bCompoundFile) return CDocument::OnSaveDocument(path);
    // The file the document was opened from, still writable: commit into it.
    STATSTG stat;
    const bool sameAsLoad = m_lpRootStg && !m_strPathName.IsEmpty() &&
                            mfc_detail::NativePath(path) == mfc_detail::NativePath(m_strPathName) &&
                            SUCCEEDED(m_lpRootStg->Stat(&stat, STATFLAG_NONAME)) &&
                            (stat.grfMode & 0x3) != STGM_READ;
    ComPtr<IStorage> storage = sameAsLoad ? m_lpRootStg : nullptr;
    bool created = false;
    if (!sameAsLoad) {
        created = !FileExists(path);
        const std::u16string name = WideOf(path);
        const HRESULT hr = StgCreateDocfile(
            name.c_str(), STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE | STGM_CREATE, 0, &storage);
        if (FAILED(hr)) {
            COleException error(hr);
            ReportSaveLoadException(path, &error, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
            return FALSE;
        }
    }
    ComPtr<IStorage> kept = m_lpRootStg;
    m_lpRootStg = storage;  // SaveToStorage writes into the root storage
    try {
        SaveToStorage();
        ThrowIfFailed(storage->Commit(STGC_ONLYIFCURRENT));
    } catch (CException* e) {
        // Nothing was committed: the storage goes back, the file stays as it was.
        storage->Revert();
        m_lpRootStg = kept;
        if (created) {
            storage = nullptr;
            unlink(mfc_detail::NativePath(path).c_str());
        }
        ReportSaveLoadException(path, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        e->Delete();
        return FALSE;
    }
    if (!m_bRemember) m_lpRootStg = kept;  // a copy saved elsewhere
    SetModifiedFlag(FALSE);
    return TRUE;
}

void COleDocument::OnCloseDocument() {
    m_lpRootStg = nullptr;
    CDocument::OnCloseDocument();
}

void COleDocument::LoadFromStorage() {
    COleStreamFile file;
    if (!file.OpenStream(m_lpRootStg.Get(), "Contents", STGM_READ | STGM_SHARE_EXCLUSIVE))
        AfxThrowOleException(file.m_scLastError);
    CArchive archive(&file, CArchive::load);
    archive.m_pDocument = this;
    Serialize(archive);
    archive.Close();
}

void COleDocument::SaveToStorage(CObject* object) {
    COleStreamFile file;
    if (!file.CreateStream(m_lpRootStg.Get(), "Contents")) AfxThrowOleException(file.m_scLastError);
    CArchive archive(&file, CArchive::store);
    archive.m_pDocument = this;
    if (object) object->Serialize(archive);
    else Serialize(archive);
    archive.Close();
}

void COleDocument::ReportSaveLoadException(const char* path, CException* e, BOOL saving, UINT defaultId) {
    if (!e || !e->IsKindOf(RUNTIME_CLASS(COleException))) {
        CDocument::ReportSaveLoadException(path, e, saving, defaultId);
        return;
    }
    UINT id = defaultId;
    switch (static_cast<COleException*>(e)->m_sc) {
        case STG_E_FILENOTFOUND:
        case STG_E_PATHNOTFOUND: id = AFX_IDP_FAILED_INVALID_PATH; break;
        case STG_E_MEDIUMFULL: id = AFX_IDP_FAILED_DISK_FULL; break;
        case STG_E_ACCESSDENIED:
        case STG_E_SHAREVIOLATION:
        case STG_E_LOCKVIOLATION: id = saving ? AFX_IDP_FAILED_ACCESS_WRITE : AFX_IDP_FAILED_ACCESS_READ; break;
        case STG_E_INVALIDHEADER:
        case STG_E_DOCFILECORRUPT: id = AFX_IDP_FAILED_INVALID_FORMAT; break;
        default: break;
    }
    CString name = path ? CString(path) : m_strPathName;
    const int slash = std::max(name.ReverseFind('/'), name.ReverseFind('\\'));
    CString message;
    AfxFormatString1(message, id, name.Mid(slash + 1));
    AfxMessageBox(message, MB_ICONEXCLAMATION, id);
}

}  // namespace pennaro
