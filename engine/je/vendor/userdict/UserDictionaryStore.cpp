#include "engine/je/vendor/userdict/UserDictionaryStore.h"

#include <exception>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorFileChange.h"
#include "platform/files/AtomicFileWriter.h"

namespace pennaro::je {

namespace {

int ParseDictionary(unsigned version, std::string_view body, std::vector<VendorEntry>& entries) {
    entries.clear();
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
    std::string bytes = VendorFileHeader(VendorFileKind::UserDictionary, kUserDictionaryFileVersion);
    for (const VendorEntry& entry : entries) {
        const auto line = WriteEntryLine(entry);
        if (!line) return kEntryDelimiterInField;
        bytes += Cp932OfWide(*line);
        bytes += '\n';
    }
    return ReplaceVendorFile(path, bytes);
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
    const VendorFolderLock lock(path);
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
    entries.clear();
    unsigned version = 0;
    std::string body;
    if (const int code = ReadVendorFileBody(path, VendorFileKind::UserDictionary, kUserDictionaryFileVersion,
                                            version, body);
        code != kVendorSuccess)
        return code;
    const int code = ParseDictionary(version, body, entries);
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

}  // namespace pennaro::je
