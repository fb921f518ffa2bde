// Arbitrary command lines: the word is the text before the first blank,
// and an argument is there exactly when non-blank text follows it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "servers/pop3proxy/Pop3Command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pennaro;
    const std::string line(reinterpret_cast<const char*>(data), size);
    const Pop3Command command = ParsePop3Command(line);
    if (line.compare(0, command.word.size(), command.word) != 0) std::abort();
    if (command.word.find(' ') != std::string::npos) std::abort();
    const std::string rest = command.word.size() < line.size() ? line.substr(command.word.size() + 1) : "";
    if (command.hasArgument != (rest.find_first_not_of(" \t") != std::string::npos)) std::abort();
    const Pop3Relay relay = RelayOf(command);
    if (relay != Pop3Relay::NotRelayed && command.word.size() != 3 && command.word.size() != 4) std::abort();
    if (command.argument != rest) std::abort();

    // The mailbox's own readings of an argument.
    const std::int64_t number = Pop3MessageNumber(command.argument);
    if (number < kNoMessage) std::abort();
    const std::size_t first = command.argument.find_first_not_of(" \t");
    const bool digitFirst = first != std::string::npos && command.argument[first] >= '0' && command.argument[first] <= '9';
    if (!digitFirst && number != 0) std::abort();
    if (const auto top = ParsePop3Top(command.argument)) {
        if (!digitFirst || top->message != number || top->lines < 0) std::abort();
    }
    return 0;
}
