#include "servers/pop3proxy/Pop3Command.h"

#include <algorithm>

namespace pennaro {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool Pop3Command::Is(std::string_view name) const {
    return word.size() == name.size() &&
           std::equal(word.begin(), word.end(), name.begin(), [](char a, char b) { return Upper(a) == Upper(b); });
}

Pop3Command ParsePop3Command(std::string_view line) {
    Pop3Command command;
    const std::size_t blank = line.find(' ');
    command.word = std::string(line.substr(0, blank));
    if (blank != std::string_view::npos) {
        const std::string_view rest = line.substr(blank + 1);
        command.hasArgument = std::any_of(rest.begin(), rest.end(), [](char c) { return !IsBlank(c); });
    }
    return command;
}

Pop3Relay RelayOf(const Pop3Command& command) {
    if (command.Is("STAT") || command.Is("RSET") || command.Is("NOOP") || command.Is("DELE")) {
        return Pop3Relay::SingleLine;
    }
    if (command.Is("LIST") || command.Is("UIDL")) {
        return command.hasArgument ? Pop3Relay::SingleLine : Pop3Relay::MultiLine;
    }
    if (command.Is("TOP")) return Pop3Relay::MultiLine;
    if (command.Is("RETR")) return Pop3Relay::Retrieve;
    return Pop3Relay::NotRelayed;
}

}  // namespace pennaro
