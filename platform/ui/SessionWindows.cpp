// The session's table of top-level windows, kept in the desktop folder.
#include "platform/ui/detail/SessionWindows.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <fstream>
#include <functional>
#include <set>

#include "platform/ui/detail/DesktopFiles.h"
#include "platform/ui/detail/WindowTable.h"

namespace pennaro::ui_detail {
namespace {

constexpr std::string_view kTable = "windows";

bool ReadNumber(std::string_view& rest, std::uint64_t& out) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    if (error != std::errc() || end == rest.data()) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return rest.empty() || rest.front() == ' ';
}

constexpr std::uint64_t kLastSessionHandle = 0xFFFFFFF0u;

bool IsSessionHandle(std::uint64_t value) {
    return value >= kSessionHandleBase && value <= kLastSessionHandle;
}

// Reads, changes and writes the table under its lock; `change` answers
// whether there is anything to write. False when the folder is unusable.
bool UpdateTable(const std::function<bool(SessionTable&)>& change) {
    try {
        const std::string folder = DesktopFolder();
        DesktopTableLock lock(folder, kTable);
        if (!lock.Held()) return false;
        const std::string path = folder + "/" + std::string(kTable);
        SessionTable table = ParseSessionTable(ReadWholeFile(path));
        const std::size_t before = table.windows.size();
        std::erase_if(table.windows, [](const SessionWindow& w) { return !ProcessRuns(w.process); });
        bool changed = table.windows.size() != before;
        if (table.foreground && std::none_of(table.windows.begin(), table.windows.end(),
                                             [&](const SessionWindow& w) { return w.handle == table.foreground; })) {
            table.foreground = 0;
            changed = true;
        }
        if (change(table)) changed = true;
        if (changed) ReplaceDesktopTable(path, FormatSessionTable(table));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void MoveToTop(SessionTable& table, std::uint32_t handle) {
    auto it = std::find_if(table.windows.begin(), table.windows.end(),
                           [&](const SessionWindow& w) { return w.handle == handle; });
    if (it != table.windows.end()) std::rotate(table.windows.begin(), it, it + 1);
}

}  // namespace

SessionTable ParseSessionTable(std::string_view text) {
    SessionTable table;
    std::set<std::uint32_t> seen;
    std::uint64_t highest = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, space);
        std::string_view rest = line.substr(space);
        std::uint64_t a = 0, b = 0, c = 0;
        if (key == "next") {
            if (ReadNumber(rest, a) && rest.empty() && a >= kSessionHandleBase) highest = std::max(highest, std::min<std::uint64_t>(a, kLastSessionHandle + 2));
        } else if (key == "foreground") {
            if (ReadNumber(rest, a) && rest.empty() && IsSessionHandle(a)) table.foreground = static_cast<std::uint32_t>(a);
        } else if (key == "window") {
            if (!ReadNumber(rest, a) || !ReadNumber(rest, b) || !ReadNumber(rest, c) || !rest.empty()) continue;
            if (!IsSessionHandle(a) || b == 0 || b > 0x7FFFFFFF || c > 0xFFFFFFFFu) continue;
            if (!seen.insert(static_cast<std::uint32_t>(a)).second) continue;
            table.windows.push_back({static_cast<std::uint32_t>(a), static_cast<pid_t>(b), static_cast<DWORD>(c)});
            highest = std::max(highest, a + 2);
        }
    }
    table.next = static_cast<std::uint32_t>(std::max<std::uint64_t>(highest, kSessionHandleBase));
    if (table.foreground && !seen.count(table.foreground)) table.foreground = 0;
    return table;
}

std::string FormatSessionTable(const SessionTable& table) {
    std::string text = "next " + std::to_string(std::max<std::uint32_t>(table.next, kSessionHandleBase)) + "\n";
    if (table.foreground) text += "foreground " + std::to_string(table.foreground) + "\n";
    for (const SessionWindow& w : table.windows)
        text += "window " + std::to_string(w.handle) + " " + std::to_string(w.process) + " " +
                std::to_string(w.thread) + "\n";
    return text;
}

bool ProcessRuns(pid_t process) {
    if (process <= 0) return false;
    if (process == getpid()) return true;
    if (kill(process, 0) != 0 && errno == ESRCH) return false;
    // A zombie (killed, not yet reaped) keeps its pid: its state says so.
    std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

std::uint32_t AddSessionWindow(DWORD thread) {
    std::uint32_t handle = 0;
    const bool ok = UpdateTable([&](SessionTable& table) {
        if (table.next > kLastSessionHandle) return false;  // the range is spent: the window stays local
        handle = table.next;
        table.next += 2;
        table.windows.insert(table.windows.begin(), SessionWindow{handle, getpid(), thread});
        return true;
    });
    return ok ? handle : 0;
}

void RemoveSessionWindow(std::uint32_t handle) {
    UpdateTable([&](SessionTable& table) {
        const bool removed = std::erase_if(table.windows, [&](const SessionWindow& w) { return w.handle == handle; }) > 0;
        if (table.foreground == handle) table.foreground = 0;
        return removed;
    });
}

void RaiseSessionWindow(std::uint32_t handle) {
    UpdateTable([&](SessionTable& table) {
        if (!table.windows.empty() && table.windows.front().handle == handle) return false;
        MoveToTop(table, handle);
        return true;
    });
}

void SetSessionForeground(std::uint32_t handle) {
    UpdateTable([&](SessionTable& table) {
        if (table.foreground == handle && !table.windows.empty() && table.windows.front().handle == handle)
            return false;
        if (std::none_of(table.windows.begin(), table.windows.end(),
                         [&](const SessionWindow& w) { return w.handle == handle; }))
            return false;
        table.foreground = handle;
        MoveToTop(table, handle);
        return true;
    });
}

void ClearSessionForeground(std::uint32_t handle) {
    UpdateTable([&](SessionTable& table) {
        if (table.foreground != handle) return false;
        table.foreground = 0;
        return true;
    });
}

SessionTable ReadSessionTable() {
    SessionTable read;
    UpdateTable([&](SessionTable& table) {
        read = table;
        return false;
    });
    return read;
}

std::optional<SessionWindow> FindSessionWindow(std::uint32_t handle) {
    for (const SessionWindow& w : ReadSessionTable().windows)
        if (w.handle == handle) return w;
    return std::nullopt;
}

void ForgetSessionProcess(pid_t process) {
    UpdateTable([&](SessionTable& table) {
        const bool removed = std::erase_if(table.windows, [&](const SessionWindow& w) { return w.process == process; }) > 0;
        if (removed && std::none_of(table.windows.begin(), table.windows.end(),
                                    [&](const SessionWindow& w) { return w.handle == table.foreground; }))
            table.foreground = 0;
        return removed;
    });
}

}  // namespace pennaro::ui_detail
