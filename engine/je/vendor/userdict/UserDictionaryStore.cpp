#include "engine/je/vendor/userdict/UserDictionaryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorFileFormat.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileDescriptor.h"

namespace pennaro::je {

namespace {

UserDictionaryStoreHook g_hook = nullptr;

void Reach(UserDictionaryStoreStep step) {
    if (g_hook) g_hook(step);
}

std::string HeaderOfVersion(unsigned version) {
    std::string bytes = EmptyVendorFile(VendorFileKind::UserDictionary).substr(0, 8);
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((version >> shift) & 0xFF);
    return bytes;
}

// The writers of one folder's dictionaries take turns: an exclusive lock on
// the folder itself, which no rewrite replaces.
class FolderLock {
  public:
    explicit FolderLock(const std::string& path) {
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        fd_.Reset(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd_.IsOpen()) return;
        while (::flock(fd_.Get(), LOCK_EX) != 0) {
            if (errno != EINTR) {
                fd_.Reset();
                return;
            }
        }
    }
    bool Held() const { return fd_.IsOpen(); }

  private:
    FileDescriptor fd_;
};

int ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return kFileUnreadable;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? kFileUnreadable : kVendorSuccess;
}

int ParseDictionary(std::string_view bytes, std::vector<VendorEntry>& entries) {
    entries.clear();
    if (bytes.size() < kVendorFileHeaderSize) return kFileUnreadable;
    if (bytes.substr(0, 8) != HeaderOfVersion(1).substr(0, 8)) return kBadFileMagic;
    std::uint32_t version = 0;
    for (int i = 3; i >= 0; --i) version = (version << 8) | static_cast<unsigned char>(bytes[8 + i]);
    if (version == 0 || version > kUserDictionaryFileVersion) return kNewerFileVersion;
    std::string_view body = bytes.substr(kVendorFileHeaderSize);
    // Version 1 is the header alone.
    if (version == 1) return body.empty() ? kVendorSuccess : kUserDictionaryDamaged;
    while (!body.empty()) {
        const std::size_t end = body.find('\n');
        if (end == std::string_view::npos) return kUserDictionaryDamaged;  // cut short
        const EntryLineParse parsed = ParseEntryLine(body.substr(0, end));
        if (parsed.error != EntryLineError::None) return kUserDictionaryDamaged;
        entries.push_back(parsed.entry);
        body.remove_prefix(end + 1);
    }
    return kVendorSuccess;
}

int WriteDictionary(const std::string& path, const std::vector<VendorEntry>& entries) {
    std::string bytes = HeaderOfVersion(kUserDictionaryFileVersion);
    for (const VendorEntry& entry : entries) {
        const auto line = WriteEntryLine(entry);
        if (!line) return kEntryDelimiterInField;
        bytes += Cp932OfWide(*line);
        bytes += '\n';
    }
    try {
        AtomicFileWriter writer(path);
        writer.Write(bytes);
        Reach(UserDictionaryStoreStep::NewFileWritten);
        writer.Commit();
    } catch (const std::exception&) {
        return kFileNotCreated;
    }
    Reach(UserDictionaryStoreStep::Replaced);
    return kVendorSuccess;
}

// The entry of a one-line text as the store keeps it.
int EntryOfLine(std::string_view line, VendorEntry& entry) {
    const EntryLineParse parsed = ParseEntryLine(line);
    if (parsed.error != EntryLineError::None) return CodeOfEntryLineError(parsed.error);
    entry = parsed.entry;
    return kVendorSuccess;
}

template <typename Change>
int ChangeDictionary(const std::string& path, std::string_view line, Change change) {
    VendorEntry entry;
    if (const int code = EntryOfLine(line, entry); code != kVendorSuccess) return code;
    const FolderLock lock(path);
    if (!lock.Held()) return kFileUnreadable;
    std::vector<VendorEntry> entries;
    if (const int code = ReadUserDictionary(path, entries); code != kVendorSuccess) return code;
    if (const int code = change(entries, entry); code != kVendorSuccess) return code;
    return WriteDictionary(path, entries);
}

}  // namespace

int CodeOfEntryLineError(EntryLineError error) {
    switch (error) {
        case EntryLineError::None: return kVendorSuccess;
        case EntryLineError::DelimiterInField: return kEntryDelimiterInField;
        default: return kEntryTextInvalid;
    }
}

int ReadUserDictionary(const std::string& path, std::vector<VendorEntry>& entries) {
    std::string bytes;
    if (const int code = ReadFile(path, bytes); code != kVendorSuccess) return code;
    const int code = ParseDictionary(bytes, entries);
    if (code != kVendorSuccess) entries.clear();
    return code;
}

int AddUserDictionaryEntry(const std::string& path, std::string_view line) {
    return ChangeDictionary(path, line, [](std::vector<VendorEntry>& entries, const VendorEntry& entry) {
        for (const VendorEntry& there : entries)
            if (there == entry) return static_cast<int>(kEntryAlreadyInDictionary);
        entries.push_back(entry);
        return static_cast<int>(kVendorSuccess);
    });
}

int DeleteUserDictionaryEntry(const std::string& path, std::string_view line) {
    return ChangeDictionary(path, line, [](std::vector<VendorEntry>& entries, const VendorEntry& entry) {
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (*it != entry) continue;
            entries.erase(it);
            return static_cast<int>(kVendorSuccess);
        }
        return static_cast<int>(kEntryNotInDictionary);
    });
}

int ShowUserDictionaryEntries(const std::string& path, std::string_view headword, std::string& listing) {
    listing.clear();
    std::vector<VendorEntry> entries;
    if (const int code = ReadUserDictionary(path, entries); code != kVendorSuccess) return code;
    const std::u16string word = WideOfCp932(headword);
    for (const VendorEntry& entry : entries)
        if (entry.headword == word) listing += WriteEntryListing(entry).value_or(std::string());
    return kVendorSuccess;
}

int DumpUserDictionary(const std::string& path, const std::string& output, int& count) {
    count = 0;
    std::vector<VendorEntry> entries;
    if (const int code = ReadUserDictionary(path, entries); code != kVendorSuccess) return code;
    std::string listing;
    for (const VendorEntry& entry : entries) {
        listing += WriteEntryListing(entry).value_or(std::string());
        ++count;
    }
    try {
        WriteFileAtomically(output, listing);
    } catch (const std::exception&) {
        count = 0;
        return kFileNotCreated;
    }
    return kVendorSuccess;
}

void SetUserDictionaryStoreHook(UserDictionaryStoreHook hook) { g_hook = hook; }

}  // namespace pennaro::je
