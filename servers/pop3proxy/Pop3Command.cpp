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
        command.argument = std::string(rest);
        command.hasArgument = std::any_of(rest.begin(), rest.end(), [](char c) { return !IsBlank(c); });
    }
    return command;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits to a number, saturating at limit.
std::int64_t DigitsValue(std::string_view digits, std::int64_t limit) {
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > limit) return limit;
    }
    return value;
}

constexpr std::int64_t kLargestMessage = 1'000'000'000;

}  // namespace

std::int64_t Pop3MessageNumber(std::string_view argument) {
    std::size_t at = 0;
    while (at < argument.size() && IsBlank(argument[at])) ++at;
    std::size_t end = at;
    while (end < argument.size() && IsDigit(argument[end])) ++end;
    const std::int64_t value = DigitsValue(argument.substr(at, end - at), kLargestMessage + 1);
    return value > kLargestMessage ? kNoMessage : value;
}

std::optional<Pop3TopArguments> ParsePop3Top(std::string_view argument) {
    std::string_view words[2];
    std::size_t at = 0;
    for (std::string_view& word : words) {
        while (at < argument.size() && IsBlank(argument[at])) ++at;
        const std::size_t begin = at;
        while (at < argument.size() && !IsBlank(argument[at])) ++at;
        word = argument.substr(begin, at - begin);
        if (word.empty() || !std::all_of(word.begin(), word.end(), IsDigit)) return std::nullopt;
    }
    Pop3TopArguments top;
    const std::int64_t message = DigitsValue(words[0], kLargestMessage + 1);
    top.message = message > kLargestMessage ? kNoMessage : message;
    top.lines = static_cast<std::int32_t>(DigitsValue(words[1], INT32_MAX));
    return top;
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
