#include "platform/mfc/File.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/text/StrictUtf8.h"

namespace pennaro {

IMPLEMENT_DYNAMIC(CFile, CObject)
IMPLEMENT_DYNAMIC(CMemFile, CFile)

std::string mfc_detail::NativePath(const char* cp932) {
    std::string out;
    EncodeUtf8(CString(cp932 ? cp932 : "").Wide(), out);
    return out;
}

namespace {

[[noreturn]] void ThrowFromErrno(int error, const CString& name) {
    AfxThrowFileException(CFileException::OsErrorToException(error), error, name);
}

}  // namespace

CFile::CFile(const char* path, UINT flags) {
    CFileException error;
    if (!Open(path, flags, &error)) AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName.c_str());
}

CFile::~CFile() {
    if (m_hFile >= 0) ::close(m_hFile);
}

BOOL CFile::Open(const char* path, UINT flags, CFileException* error) {
    if (m_hFile >= 0) Close();
    m_strFileName = path;
    int mode = O_CLOEXEC;
    switch (flags & 3) {
        case modeWrite: mode |= O_WRONLY; break;
        case modeReadWrite: mode |= O_RDWR; break;
        default: mode |= O_RDONLY; break;
    }
    if (flags & modeCreate) mode |= O_CREAT | ((flags & modeNoTruncate) ? 0 : O_TRUNC);
    const int fd = ::open(mfc_detail::NativePath(path).c_str(), mode, 0666);
    if (fd < 0) {
        if (error) {
            error->m_cause = CFileException::OsErrorToException(errno);
            error->m_lOsError = errno;
            error->m_strFileName = path ? path : "";
        }
        return FALSE;
    }
    m_hFile = fd;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_hFile, static_cast<char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowFromErrno(errno, m_strFileName);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<UINT>(done);
}

void CFile::Write(const void* buffer, UINT count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_hFile, static_cast<const char*>(buffer) + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ThrowFromErrno(n < 0 ? errno : ENOSPC, m_strFileName);
        done += static_cast<std::size_t>(n);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    const int whence = from == end ? SEEK_END : from == current ? SEEK_CUR : SEEK_SET;
    const off_t at = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (at < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
    return static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetPosition() const {
    const off_t at = ::lseek(m_hFile, 0, SEEK_CUR);
    return at < 0 ? 0 : static_cast<ULONGLONG>(at);
}

ULONGLONG CFile::GetLength() const {
    struct stat info{};
    return ::fstat(m_hFile, &info) == 0 ? static_cast<ULONGLONG>(info.st_size) : 0;
}

void CFile::SetLength(ULONGLONG length) {
    if (::ftruncate(m_hFile, static_cast<off_t>(length)) != 0) ThrowFromErrno(errno, m_strFileName);
}

void CFile::Flush() {
    if (m_hFile >= 0 && ::fsync(m_hFile) != 0) ThrowFromErrno(errno, m_strFileName);
}

void CFile::Close() {
    if (m_hFile < 0) return;
    const int fd = m_hFile;
    m_hFile = -1;
    if (::close(fd) != 0 && errno != EINTR) ThrowFromErrno(errno, m_strFileName);
}

void CFile::Abort() {
    if (m_hFile >= 0) ::close(m_hFile);
    m_hFile = -1;
}

CString CFile::GetFileName() const {
    const int slash = std::max(m_strFileName.ReverseFind('/'), m_strFileName.ReverseFind('\\'));
    return m_strFileName.Mid(slash + 1);
}

CMemFile::CMemFile(const BYTE* buffer, UINT size, UINT growBy)
    : m_nGrowBytes(growBy), data_(reinterpret_cast<const char*>(buffer), size) {}

BOOL CMemFile::Open(const char*, UINT, CFileException*) { return FALSE; }

UINT CMemFile::Read(void* buffer, UINT count) {
    const std::size_t available = position_ < data_.size() ? data_.size() - position_ : 0;
    const std::size_t n = std::min<std::size_t>(available, count);
    std::memcpy(buffer, data_.data() + position_, n);
    position_ += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
    if (position_ + count > data_.size()) {
        // Grows by whole steps, as the file's growth says.
        const std::size_t step = m_nGrowBytes ? m_nGrowBytes : 1;
        const std::size_t needed = position_ + count;
        if (needed > data_.capacity()) data_.reserve((needed + step - 1) / step * step);
        data_.resize(needed);
    }
    std::memcpy(data_.data() + position_, buffer, count);
    position_ += count;
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
    const LONGLONG base = from == end ? static_cast<LONGLONG>(data_.size())
                          : from == current ? static_cast<LONGLONG>(position_) : 0;
    if (base + offset < 0) AfxThrowFileException(CFileException::badSeek);
    position_ = static_cast<std::size_t>(base + offset);
    return position_;
}

void CMemFile::SetLength(ULONGLONG length) {
    data_.resize(static_cast<std::size_t>(length));
    position_ = std::min<std::size_t>(position_, data_.size());
}

std::string CMemFile::Detach() {
    std::string out = std::move(data_);
    data_.clear();
    position_ = 0;
    return out;
}

CArchive::CArchive(CFile* file, UINT mode, int, void*) : m_nMode(mode), m_pFile(file) {}

CArchive::~CArchive() = default;

UINT CArchive::Read(void* buffer, UINT count) {
    if (IsStoring()) AfxThrowArchiveException(CArchiveException::writeOnly);
    return m_pFile->Read(buffer, count);
}

void CArchive::Write(const void* buffer, UINT count) {
    if (IsLoading()) AfxThrowArchiveException(CArchiveException::readOnly);
    m_pFile->Write(buffer, count);
}

CArchive& CArchive::Put(const void* data, UINT count) {
    Write(data, count);
    return *this;
}

CArchive& CArchive::Get(void* data, UINT count) {
    if (Read(data, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile, m_pFile->GetFilePath());
    return *this;
}

BOOL CArchive::ReadString(CString& line) {
    line.Empty();
    char c = 0;
    bool any = false;
    while (Read(&c, 1) == 1) {
        any = true;
        if (c == '\n') break;
        line += c;
    }
    if (line.GetLength() > 0 && line[line.GetLength() - 1] == '\r') line = line.Left(line.GetLength() - 1);
    return any ? TRUE : FALSE;
}

void CArchive::WriteString(const char* text) {
    if (text) Write(text, static_cast<UINT>(std::strlen(text)));
}

CArchive& CArchive::operator<<(const CString& text) {
    const auto length = static_cast<DWORD>(text.GetLength());
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFF) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << length;
    }
    Write(text.GetString(), length);
    return *this;
}

CArchive& CArchive::operator>>(CString& text) {
    BYTE small = 0;
    *this >> small;
    DWORD length = small;
    if (small == 0xFF) {
        WORD middle = 0;
        *this >> middle;
        length = middle;
        if (middle == 0xFFFF) *this >> length;
    }
    // A length beyond what the file still holds is damage, not a request to allocate.
    const ULONGLONG left = m_pFile->GetLength() - std::min(m_pFile->GetLength(), m_pFile->GetPosition());
    if (length > left) AfxThrowArchiveException(CArchiveException::badIndex, m_pFile->GetFilePath());
    std::string bytes(length, '\0');
    Get(bytes.data(), length);
    text = CString(bytes);
    return *this;
}

}  // namespace pennaro
