#include "platform/ui/detail/ClipboardTables.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "platform/ui/detail/WireCoding.h"

namespace pennaro::ui_detail {
namespace {

// The numbers of a line after its key; false unless there are exactly
// `count` of them, each within 32 bits.
bool ReadNumbers(std::string_view rest, std::uint64_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (rest.empty() || rest.front() != ' ') return false;
        rest.remove_prefix(1);
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), out[i]);
        if (error != std::errc() || end == rest.data() || out[i] > 0xFFFFFFFFu) return false;
        rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    }
    return rest.empty();
}

}  // namespace

ClipboardState ParseClipboardState(std::string_view text) {
    ClipboardState state;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, space);
        const std::string_view rest = line.substr(space);
        std::uint64_t n[3] = {};
        if (key == "sequence" && ReadNumbers(rest, n, 1)) {
            state.sequence = static_cast<std::uint32_t>(n[0]);
        } else if (key == "owner" && ReadNumbers(rest, n, 1)) {
            state.owner = static_cast<std::uint32_t>(n[0]);
        } else if (key == "opener" && ReadNumbers(rest, n, 3) && n[0] > 0 && n[0] <= 0x7FFFFFFF) {
            state.openerProcess = static_cast<pid_t>(n[0]);
            state.openerThread = static_cast<DWORD>(n[1]);
            state.openWindow = static_cast<std::uint32_t>(n[2]);
        } else if (key == "viewer" && ReadNumbers(rest, n, 1) && n[0] != 0 &&
                   std::find(state.viewers.begin(), state.viewers.end(), n[0]) == state.viewers.end()) {
            state.viewers.push_back(static_cast<std::uint32_t>(n[0]));
        }
    }
    return state;
}

std::string FormatClipboardState(const ClipboardState& state) {
    std::string text = "sequence " + std::to_string(state.sequence) + "\n";
    if (state.owner) text += "owner " + std::to_string(state.owner) + "\n";
    if (state.openerProcess > 0)
        text += "opener " + std::to_string(state.openerProcess) + " " + std::to_string(state.openerThread) + " " +
                std::to_string(state.openWindow) + "\n";
    for (std::uint32_t viewer : state.viewers) text += "viewer " + std::to_string(viewer) + "\n";
    return text;
}

std::optional<std::vector<ClipboardBlock>> DecodeClipboardData(std::string_view bytes) {
    WireReader in(bytes);
    std::uint32_t count = 0;
    if (!in.Number(count) || count > bytes.size() / 8) return std::nullopt;
    std::vector<ClipboardBlock> blocks(count);
    std::set<UINT> formats;
    for (ClipboardBlock& block : blocks) {
        std::uint32_t format = 0;
        if (!in.Number(format) || format == 0 || !formats.insert(format).second || !in.Bytes(block.bytes))
            return std::nullopt;
        block.format = format;
    }
    if (!in.Finished()) return std::nullopt;
    return blocks;
}

std::string EncodeClipboardData(const std::vector<ClipboardBlock>& blocks) {
    WireWriter out;
    out.Number(static_cast<std::uint32_t>(blocks.size()));
    for (const ClipboardBlock& block : blocks) {
        out.Number(static_cast<std::uint32_t>(block.format));
        out.Bytes(block.bytes);
    }
    return out.Take();
}

}  // namespace pennaro::ui_detail
