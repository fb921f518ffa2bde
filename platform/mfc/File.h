#pragma once
// Files as the framework opens them (paths in code page 932), files in
// memory, and archives that read and write a document's data in order.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/String.h"

namespace pennaro {

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Throws a CFileException* when the file cannot be opened.
    CFile(const char* path, UINT flags);
    ~CFile() override;  // closes

    // FALSE (with `error` filled when given) when the file cannot be opened.
    virtual BOOL Open(const char* path, UINT flags, CFileException* error = nullptr);
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG SeekToBegin() { return Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void SetLength(ULONGLONG length);
    virtual void Flush();
    virtual void Close();
    virtual void Abort();  // closes without throwing
    CString GetFilePath() const { return m_strFileName; }
    CString GetFileName() const;

    int m_hFile = -1;

protected:
    CString m_strFileName;
};

// A file in memory that grows by `growBy` bytes at a time.
class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT growBy = 1024) : m_nGrowBytes(growBy) {}
    // Over `size` bytes of a buffer the caller keeps (grows into its own when `growBy`).
    CMemFile(const BYTE* buffer, UINT size, UINT growBy = 0);

    BOOL Open(const char*, UINT, CFileException* error = nullptr) override;
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;
    ULONGLONG GetPosition() const override { return position_; }
    ULONGLONG GetLength() const override { return data_.size(); }
    void SetLength(ULONGLONG length) override;
    void Flush() override {}
    void Close() override {}
    void Abort() override {}
    // The bytes written.
    const std::string& Data() const { return data_; }
    // Hands the bytes over and empties the file.
    std::string Detach();

    UINT m_nGrowBytes;

private:
    std::string data_;
    std::size_t position_ = 0;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };
    CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
    ~CArchive();

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }
    void Close() { Flush(); }
    void Flush() {}

    // Throws CArchiveException(endOfFile) when fewer bytes are there than asked for by the typed reads.
    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // A line without its line feed; FALSE at the end.
    BOOL ReadString(CString& line);
    void WriteString(const char* text);

    CArchive& operator<<(BYTE value) { return Put(&value, 1); }
    CArchive& operator<<(WORD value) { return Put(&value, 2); }
    CArchive& operator<<(LONG value) { return Put(&value, 4); }
    CArchive& operator<<(DWORD value) { return Put(&value, 4); }
    CArchive& operator<<(short value) { return Put(&value, 2); }
    CArchive& operator<<(double value) { return Put(&value, 8); }
    CArchive& operator<<(LONGLONG value) { return Put(&value, 8); }
    CArchive& operator<<(ULONGLONG value) { return Put(&value, 8); }
    // Its length (a byte; 0xFF then a 16-bit length; 0xFFFF then 32 bits) and its bytes.
    CArchive& operator<<(const CString& text);
    CArchive& operator>>(BYTE& value) { return Get(&value, 1); }
    CArchive& operator>>(WORD& value) { return Get(&value, 2); }
    CArchive& operator>>(LONG& value) { return Get(&value, 4); }
    CArchive& operator>>(DWORD& value) { return Get(&value, 4); }
    CArchive& operator>>(short& value) { return Get(&value, 2); }
    CArchive& operator>>(double& value) { return Get(&value, 8); }
    CArchive& operator>>(LONGLONG& value) { return Get(&value, 8); }
    CArchive& operator>>(ULONGLONG& value) { return Get(&value, 8); }
    CArchive& operator>>(CString& text);

    class CDocument* m_pDocument = nullptr;
    UINT m_nMode;
    CFile* m_pFile;

private:
    CArchive& Put(const void* data, UINT count);
    CArchive& Get(void* data, UINT count);
};

namespace mfc_detail {
// The file system's form (UTF-8) of a path in code page 932.
std::string NativePath(const char* cp932);
}  // namespace mfc_detail

}  // namespace pennaro
