#include "servers/webpage/PageServerCommands.h"

#include <cstdlib>

#include "servers/webpage/WebPagePrefFiles.h"

namespace pennaro {
namespace {

struct Command {
    const char* text;
    int code;
};

const Command kCommands[] = {
    {"UnTranslated|", kCommandUntranslated},
    {"TranslatePage|", kCommandTranslatePage},
    {"TranslatePageInterlinear|", kCommandInterlinear},
    {"TranslatePageHAndA|", kCommandHeadersAndAnchors},
    {kOptionsCommand, kCommandShowOptions},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    }
    return true;
}

std::string_view WithoutFrameMarker(std::string_view host) {
    if (StartsWithIgnoringCase(host, "f|")) host.remove_prefix(2);
    return host;
}

}  // namespace

int LookupCommandCode(std::string_view host) {
    const std::string_view rest = WithoutFrameMarker(host);
    for (const Command& command : kCommands) {
        // "TranslatePage|" is a prefix of no other command: the order decides nothing.
        if (StartsWithIgnoringCase(rest, command.text)) return command.code;
    }
    return 0;
}

bool ParseEngineSelection(std::string_view host, EngineSelection& selection) {
    const std::string_view rest = WithoutFrameMarker(host);
    if (LookupCommandCode(rest) != 0 || rest.substr(0, 5) == "prxy|" || rest.substr(0, 6) == "zrcmd|") return false;
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return false;
    const std::string_view segment = rest.substr(0, bar);
    const std::size_t dash = segment.find('-');
    if (dash == std::string_view::npos) {
        selection.pair.assign(segment);
        selection.cookie = 0;
    } else {
        selection.pair.assign(segment.substr(0, dash));
        const std::string number(segment.substr(dash + 1));
        char* end = nullptr;
        const long value = std::strtol(number.c_str(), &end, 10);
        if (end != number.c_str()) selection.cookie = static_cast<std::int32_t>(value);
    }
    for (char& c : selection.pair) {
        if (c == '_') c = ' ';
    }
    return true;
}

bool IsProxyDisabled() {
    bool enabled = false;
    WebPageMainPrefFile().ReadBool("ProxyEnabled", enabled);
    return !enabled;
}

std::string WithoutOptionsCommands(std::string_view host, int* removed) {
    *removed = 0;
    const std::size_t lastBar = host.rfind('|');
    if (lastBar == std::string_view::npos) return std::string(host);
    std::string prefix;
    std::string_view commands = host.substr(0, lastBar + 1);
    while (!commands.empty()) {
        const std::size_t bar = commands.find('|');
        const std::string_view segment = commands.substr(0, bar + 1);
        if (StartsWithIgnoringCase(segment, kOptionsCommand) && segment.size() == sizeof kOptionsCommand - 1) {
            ++*removed;
        } else {
            prefix += segment;
        }
        commands.remove_prefix(bar + 1);
    }
    return prefix + std::string(host.substr(lastBar + 1));
}

}  // namespace pennaro
