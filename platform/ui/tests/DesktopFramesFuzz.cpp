// What another process of the session hands this one: its requests and
// replies about windows, and the session's window table it rewrote. No
// crash; what reads encodes back to the same bytes (frames) or the same
// entries (the table), and table entries are in the session's range, once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "platform/ui/detail/DesktopWire.h"
#include "platform/ui/detail/SessionWindows.h"
#include "platform/ui/detail/WindowTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro::ui_detail;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto request = DecodeDesktopRequest(bytes)) {
        if (EncodeDesktopRequest(*request) != bytes) std::abort();
    }
    if (auto reply = DecodeDesktopReply(bytes)) {
        if (EncodeDesktopReply(*reply) != bytes) std::abort();
    }
    const SessionTable table = ParseSessionTable(bytes);
    std::set<std::uint32_t> handles;
    for (const SessionWindow& w : table.windows) {
        if (w.handle < kSessionHandleBase || w.handle >= table.next || w.process <= 0) std::abort();
        if (!handles.insert(w.handle).second) std::abort();
    }
    if (table.foreground && !handles.count(table.foreground)) std::abort();
    const SessionTable again = ParseSessionTable(FormatSessionTable(table));
    if (again.next != table.next || again.foreground != table.foreground || again.windows.size() != table.windows.size())
        std::abort();
    for (std::size_t i = 0; i < table.windows.size(); ++i)
        if (again.windows[i].handle != table.windows[i].handle || again.windows[i].process != table.windows[i].process ||
            again.windows[i].thread != table.windows[i].thread)
            std::abort();
    return 0;
}
