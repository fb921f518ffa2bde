#include "servers/webproxy/ProxySwitches.h"

#include <string>
#include <string_view>

namespace pennaro {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

ProxySwitch ScanProxySwitch(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '-' && line[i] != '/') continue;
        const std::string_view rest = std::string_view(line).substr(i + 1);
        if (SameIgnoringCase(rest, "UnregServer")) return ProxySwitch::UnregServer;
        if (SameIgnoringCase(rest, "RegServer")) return ProxySwitch::RegServer;
        if (SameIgnoringCase(rest, "Startup")) return ProxySwitch::Startup;
    }
    return ProxySwitch::Serve;
}

}  // namespace pennaro
