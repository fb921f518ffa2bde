#pragma once
// The session's desktop folder (RuntimeFolder()/desktop) and the way its
// tables are kept: each table is read and rewritten while its side file
// "<table>.lock" is held under an exclusive OFD lock, and replaced by a
// rename so that a process killed while writing leaves the old table whole.
// The tables live as long as the session's runtime folder: they are not
// flushed to disk.
#include <string>
#include <string_view>

namespace pennaro::ui_detail {

// Creates the folder when missing. Throws std::system_error when it cannot.
std::string DesktopFolder();

// The whole file, empty when it is missing or unreadable.
std::string ReadWholeFile(const std::string& path);

// Holds "<folder>/<table>.lock" exclusively while it lives.
class DesktopTableLock {
public:
    DesktopTableLock(const std::string& folder, std::string_view table);
    ~DesktopTableLock();
    DesktopTableLock(const DesktopTableLock&) = delete;
    DesktopTableLock& operator=(const DesktopTableLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

// Writes `bytes` beside `path` and renames it over `path`; only while the
// table's lock is held. Throws std::system_error when it cannot.
void ReplaceDesktopTable(const std::string& path, std::string_view bytes);

}  // namespace pennaro::ui_detail
