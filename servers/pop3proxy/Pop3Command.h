#pragma once
// A command line of the mail client, as the proxy reads it: the command
// word, and whether an argument follows. Which reply the real server gives
// to a relayed command decides how many lines the relay forwards.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pennaro {

// The longest command line the proxy takes, without its line end; a longer
// one is answered "-ERR" and the connection closed.
inline constexpr std::size_t kMaxPop3CommandLine = 8 * 1024;

struct Pop3Command {
    // The text before the line's first blank (the whole line without one),
    // as written.
    std::string word;
    // Whether non-blank text follows the word: "LIST 3" has an argument,
    // "LIST" and "LIST " have none.
    bool hasArgument = false;
    // Everything after the first blank ("" without one).
    std::string argument;

    // The word equals name without case.
    bool Is(std::string_view name) const;
};

Pop3Command ParsePop3Command(std::string_view line);

// A message number as the proxy's own mailbox reads it: leading blanks
// skipped, then decimal digits, the rest ignored; 0 when no digit comes
// first. Numbers beyond any mailbox read as kNoMessage.
inline constexpr std::int64_t kNoMessage = -1;
std::int64_t Pop3MessageNumber(std::string_view argument);

// The two numbers of TOP: two blank-separated words of decimal digits
// (more words are ignored); nullopt otherwise, a negative line count
// included. Line counts beyond 32 bits read as the largest.
struct Pop3TopArguments {
    std::int64_t message = 0;
    std::int32_t lines = 0;
};
std::optional<Pop3TopArguments> ParsePop3Top(std::string_view argument);

// How the relay carries a command of the transaction state.
enum class Pop3Relay {
    NotRelayed,  // answered by the proxy itself: "-ERR Unknown command: <word>"
    SingleLine,  // STAT, RSET, NOOP, DELE; LIST and UIDL with an argument
    MultiLine,   // LIST and UIDL without an argument, TOP: up to the line "."
    Retrieve,    // RETR: multi-line, and the mail is copied for translation
};

Pop3Relay RelayOf(const Pop3Command& command);

}  // namespace pennaro
