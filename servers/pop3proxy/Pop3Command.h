#pragma once
// A command line of the mail client, as the proxy reads it: the command
// word, and whether an argument follows. Which reply the real server gives
// to a relayed command decides how many lines the relay forwards.
#include <cstddef>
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

    // The word equals name without case.
    bool Is(std::string_view name) const;
};

Pop3Command ParsePop3Command(std::string_view line);

// How the relay carries a command of the transaction state.
enum class Pop3Relay {
    NotRelayed,  // answered by the proxy itself: "-ERR Unknown command: <word>"
    SingleLine,  // STAT, RSET, NOOP, DELE; LIST and UIDL with an argument
    MultiLine,   // LIST and UIDL without an argument, TOP: up to the line "."
    Retrieve,    // RETR: multi-line, and the mail is copied for translation
};

Pop3Relay RelayOf(const Pop3Command& command);

}  // namespace pennaro
