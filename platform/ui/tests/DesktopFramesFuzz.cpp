// What another process of the session hands this one: its requests and
// replies about windows, and the session's tables it rewrote (windows,
// clipboard state and blocks). No crash; what reads encodes back to the
// same bytes (frames, blocks) or the same entries (the tables), and window
// entries are in the session's range, once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "platform/ui/detail/ClipboardTables.h"
#include "platform/ui/detail/DesktopWire.h"
#include "platform/ui/detail/HotKeyTable.h"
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
    const auto hotKeys = ParseHotKeys(bytes);
    const auto hotKeysAgain = ParseHotKeys(FormatHotKeys(hotKeys));
    if (hotKeysAgain.size() != hotKeys.size()) std::abort();
    for (std::size_t i = 0; i < hotKeys.size(); ++i)
        if (hotKeysAgain[i].id != hotKeys[i].id || hotKeysAgain[i].virtualKey != hotKeys[i].virtualKey ||
            hotKeysAgain[i].modifiers != hotKeys[i].modifiers || hotKeysAgain[i].window != hotKeys[i].window)
            std::abort();
    if (auto blocks = DecodeClipboardData(bytes)) {
        if (EncodeClipboardData(*blocks) != bytes) std::abort();
    }
    const ClipboardState state = ParseClipboardState(bytes);
    const ClipboardState stateAgain = ParseClipboardState(FormatClipboardState(state));
    if (stateAgain.sequence != state.sequence || stateAgain.owner != state.owner ||
        stateAgain.openerProcess != state.openerProcess || stateAgain.viewers != state.viewers)
        std::abort();
    return 0;
}
