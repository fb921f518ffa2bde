// The session's registered names, kept in the desktop folder.
#include "platform/ui/detail/RegisteredNames.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <mutex>
#include <set>

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileException.h"
#include "platform/ui/detail/DesktopFiles.h"
#include "platform/sync/LastError.h"
#include "platform/text/StrictUtf8.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro::ui_detail {
namespace {

// What this process has learnt of the table (names never leave it).
struct Known {
    std::map<std::u16string, UINT> byName;  // folded
    std::map<UINT, std::u16string> byNumber;
    std::string home;  // the runtime folder it was learnt from
};

std::mutex& KnownLock() {
    static std::mutex lock;
    return lock;
}

Known& TheKnown() {
    static Known known;
    return known;
}

void Learn(Known& known, const RegisteredName& entry) {
    known.byName.emplace(FoldCase(entry.name), entry.number);
    known.byNumber.emplace(entry.number, entry.name);
}

// The known names belong to one runtime folder: a test that moves
// PENNARO_HOME starts afresh.
Known& KnownFor(const std::string& folder) {
    Known& known = TheKnown();
    if (known.home != folder) known = Known{{}, {}, folder};
    return known;
}

}  // namespace

std::vector<RegisteredName> ParseRegisteredNames(std::string_view text) {
    std::vector<RegisteredName> names;
    std::set<UINT> numbers;
    std::set<std::u16string> folded;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos || space + 1 >= line.size()) continue;
        UINT number = 0;
        const auto [rest, error] = std::from_chars(line.data(), line.data() + space, number);
        if (error != std::errc() || rest != line.data() + space) continue;
        if (number < kFirstRegisteredName || number > kLastRegisteredName) continue;
        std::u16string name;
        if (!DecodeUtf8(line.substr(space + 1), name) || name.find_first_of(u"\r\n") != std::u16string::npos) continue;
        if (!numbers.insert(number).second || !folded.insert(FoldCase(name)).second) continue;
        names.push_back({number, std::move(name)});
    }
    return names;
}

std::string FormatRegisteredNames(const std::vector<RegisteredName>& names) {
    std::string text;
    for (const RegisteredName& entry : names) {
        std::string utf8;
        if (!EncodeUtf8(entry.name, utf8)) continue;
        text += std::to_string(entry.number);
        text += ' ';
        text += utf8;
        text += '\n';
    }
    return text;
}

UINT RegisterSessionName(std::u16string_view name) {
    std::string utf8;
    if (name.empty() || name.find_first_of(u"\r\n") != std::u16string_view::npos || !EncodeUtf8(name, utf8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string key = FoldCase(name);
    std::lock_guard guard(KnownLock());
    try {
        const std::string folder = DesktopFolder();
        Known& known = KnownFor(folder);
        if (auto it = known.byName.find(key); it != known.byName.end()) return it->second;
        DesktopTableLock lock(folder, "registered-names");
        if (!lock.Held()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        const std::string path = folder + "/registered-names";
        std::vector<RegisteredName> names = ParseRegisteredNames(ReadWholeFile(path));
        UINT next = kFirstRegisteredName;
        for (const RegisteredName& entry : names) {
            Learn(known, entry);
            next = std::max(next, entry.number + 1);
        }
        if (auto it = known.byName.find(key); it != known.byName.end()) return it->second;
        if (next > kLastRegisteredName) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        names.push_back({next, std::u16string(name)});
        AtomicFileWriter writer(path, 0600);
        writer.Write(FormatRegisteredNames(names));
        writer.Commit();
        Learn(known, names.back());
        return next;
    } catch (const std::exception&) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
}

std::optional<std::u16string> SessionNameOf(UINT number) {
    if (number < kFirstRegisteredName || number > kLastRegisteredName) return std::nullopt;
    std::lock_guard guard(KnownLock());
    try {
        const std::string folder = DesktopFolder();
        Known& known = KnownFor(folder);
        if (auto it = known.byNumber.find(number); it != known.byNumber.end()) return it->second;
        // Another process may have registered it since.
        DesktopTableLock lock(folder, "registered-names");
        for (const RegisteredName& entry : ParseRegisteredNames(ReadWholeFile(folder + "/registered-names")))
            Learn(known, entry);
        if (auto it = known.byNumber.find(number); it != known.byNumber.end()) return it->second;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace pennaro::ui_detail
