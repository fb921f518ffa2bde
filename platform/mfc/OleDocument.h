#pragma once
// Documents kept in compound files: a root storage holding named streams,
// open as long as the document is, saved by a transacted commit. And the
// file class over a stream of a storage, so archives can read and write one.
#include "platform/com/ComPtr.h"
#include "platform/com/Storage.h"
#include "platform/com/Stream.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/File.h"

namespace pennaro {

// A CFile over an IStream; failures throw COleException with the stream's code.
class COleStreamFile : public CFile {
    DECLARE_DYNAMIC(COleStreamFile)
public:
    explicit COleStreamFile(IStream* stream = nullptr);
    ~COleStreamFile() override;

    void Attach(IStream* stream);
    IStream* Detach();
    IStream* GetStream() const { return m_lpStream.Get(); }
    // Open or create stream `name` of `storage` (exclusive, as streams of storages are).
    BOOL OpenStream(IStorage* storage, const char* name, DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                    CFileException* error = nullptr);
    BOOL CreateStream(IStorage* storage, const char* name,
                      DWORD mode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, CFileException* error = nullptr);

    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override;
    ULONGLONG GetLength() const override;
    void SetLength(ULONGLONG length) override;
    void Flush() override;
    void Close() override;
    void Abort() override;

    ComPtr<IStream> m_lpStream;
    // The code of the last failed open, for callers that passed no CFileException.
    SCODE m_scLastError = S_OK;
};

class COleDocument : public CDocument {
    DECLARE_DYNAMIC(COleDocument)
public:
    COleDocument();
    ~COleDocument() override;

    // Makes the document load and save through a compound file (call in
    // the constructor).
    void EnableCompoundFile(BOOL enable = TRUE) { m_bCompoundFile = enable; }
    BOOL HasCompoundFile() const { return m_bCompoundFile; }
    // The root storage while the document is open from (or saved to) a file.
    IStorage* GetRootStorage() const { return m_lpRootStg.Get(); }

    BOOL OnNewDocument() override;
    // Opens the file transacted read-write denying writers; failing that,
    // transacted read-only (a snapshot; others may go on writing); a file
    // that is not a compound file in conversion mode, its bytes as the
    // stream "CONTENTS". Then
    // LoadFromStorage; a failure releases the storage and is reported.
    BOOL OnOpenDocument(const char* path) override;
    // SaveToStorage into the root storage (into a new compound file for
    // another path), then commits it. A failure reports itself and leaves
    // the file on disk as it was.
    BOOL OnSaveDocument(const char* path) override;
    void OnCloseDocument() override;
    BOOL DoSave(const char* path, BOOL replace = TRUE) override;
    void ReportSaveLoadException(const char* path, CException* e, BOOL saving, UINT defaultId) override;

    // Read and write the document's streams. By default one stream
    // "Contents" through Serialize. Failures throw (COleException with the
    // storage's code, or the archive's exceptions).
    virtual void LoadFromStorage();
    virtual void SaveToStorage(CObject* object = nullptr);

    ComPtr<IStorage> m_lpRootStg;
    BOOL m_bCompoundFile = FALSE;
    BOOL m_bRemember = TRUE;  // a save takes the saved file as the document's own
};

}  // namespace pennaro
