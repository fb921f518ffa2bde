// The server programs' command-line switch scan over arbitrary arguments
// (the input's lines). A switch found must end the line, after '-' or '/'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/com/LocalServerProgram.h"

namespace {

bool EndsWithIgnoringCase(const std::string& line, const std::string& word) {
    if (line.size() <= word.size()) return false;
    const std::size_t start = line.size() - word.size();
    if (line[start - 1] != '-' && line[start - 1] != '/') return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = line[start + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments{"server"};
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            arguments.push_back(current);
            current.clear();
        } else if (c != '\0') {
            current += c;
        }
    }
    arguments.push_back(current);
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto found = pennaro::ScanServerSwitch(static_cast<int>(arguments.size()), argv.data());

    std::string line;
    for (std::size_t i = 1; i < arguments.size(); ++i) line += (i > 1 ? " " : "") + arguments[i];
    const bool unregister = EndsWithIgnoringCase(line, "unregserver");
    const bool reg = EndsWithIgnoringCase(line, "regserver");
    const auto expected = unregister ? pennaro::ServerSwitch::UnregServer
                          : reg      ? pennaro::ServerSwitch::RegServer
                                     : pennaro::ServerSwitch::Serve;
    if (found != expected) std::abort();
    return 0;
}
