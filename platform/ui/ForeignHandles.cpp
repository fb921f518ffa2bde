#include "platform/ui/detail/ForeignHandles.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ui/detail/WindowTable.h"

namespace pennaro::ui_detail {
namespace {

struct Aliases {
    std::vector<ForeignThread> threads;                    // index + kForeignThreadBase
    std::map<std::pair<pid_t, DWORD>, DWORD> threadAlias;  // (process, thread) -> alias
    std::vector<SessionWindow> windows;                    // index + kForeignWindowBase
    std::map<std::pair<pid_t, std::uint32_t>, std::uint32_t> windowAlias;
};

std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

Aliases& Table() {
    static auto* table = new Aliases;
    return *table;
}

constexpr std::size_t kMaxThreadAliases = 0x7FFFFFFF;
constexpr std::size_t kMaxWindowAliases = kSessionHandleBase - kForeignWindowBase;

}  // namespace

DWORD AliasOfForeignThread(pid_t process, DWORD thread) {
    std::lock_guard guard(Lock());
    Aliases& table = Table();
    auto [it, added] = table.threadAlias.try_emplace({process, thread}, 0);
    if (added) {
        if (table.threads.size() >= kMaxThreadAliases) {
            table.threadAlias.erase(it);
            return 0;
        }
        it->second = kForeignThreadBase + static_cast<DWORD>(table.threads.size());
        table.threads.push_back({process, thread});
    }
    return it->second;
}

std::optional<ForeignThread> ForeignThreadOf(DWORD alias) {
    if (alias < kForeignThreadBase) return std::nullopt;
    std::lock_guard guard(Lock());
    const std::size_t index = alias - kForeignThreadBase;
    if (index >= Table().threads.size()) return std::nullopt;
    return Table().threads[index];
}

HWND AliasOfForeignWindow(pid_t process, DWORD thread, std::uint32_t handle) {
    if (handle == 0) return {};
    if (handle >= kSessionHandleBase) return HWND{handle};
    std::lock_guard guard(Lock());
    Aliases& table = Table();
    auto [it, added] = table.windowAlias.try_emplace({process, handle}, 0);
    if (added) {
        if (table.windows.size() >= kMaxWindowAliases) {
            table.windowAlias.erase(it);
            return {};
        }
        it->second = kForeignWindowBase + static_cast<std::uint32_t>(table.windows.size());
        table.windows.push_back({handle, process, thread});
    }
    return HWND{it->second};
}

std::optional<SessionWindow> ForeignWindowOf(HWND alias) {
    const std::uint64_t value = alias.Value();
    if (value < kForeignWindowBase || value >= kSessionHandleBase) return std::nullopt;
    std::lock_guard guard(Lock());
    const std::size_t index = value - kForeignWindowBase;
    if (index >= Table().windows.size()) return std::nullopt;
    return Table().windows[index];
}

}  // namespace pennaro::ui_detail
