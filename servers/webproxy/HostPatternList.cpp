#include "servers/webproxy/HostPatternList.h"

#include "servers/webproxy/HTTPTokens.h"

namespace pennaro {
namespace {

constexpr std::string_view kSeparators = " ;,\t\r\n";

}  // namespace

std::vector<std::string> SplitPatternList(std::string_view list) {
    std::vector<std::string> patterns;
    std::size_t at = list.find_first_not_of(kSeparators);
    while (at != std::string_view::npos) {
        const std::size_t end = list.find_first_of(kSeparators, at);
        const std::string_view entry = list.substr(at, end == std::string_view::npos ? end : end - at);
        patterns.push_back(entry.find('*') == std::string_view::npos ? "*" + std::string(entry) : std::string(entry));
        at = end == std::string_view::npos ? end : list.find_first_not_of(kSeparators, end);
    }
    return patterns;
}

bool WildcardMatch(std::string_view patternText, std::string_view hostText) {
    const std::string pattern = LowerCased(patternText);
    const std::string text = LowerCased(hostText);
    // The classic matcher: on a mismatch, the last star takes one more
    // character and the rest of the pattern is tried from there. Only the
    // last star ever needs to move, so the work stays linear in each star.
    std::size_t i = 0, j = 0;
    std::size_t star = std::string::npos, resume = 0;
    while (j < text.size()) {
        if (i < pattern.size() && pattern[i] == '*') {
            star = i++;
            resume = j;
        } else if (i < pattern.size() && pattern[i] == text[j]) {
            ++i;
            ++j;
        } else if (star != std::string::npos) {
            i = star + 1;
            j = ++resume;
        } else {
            return false;
        }
    }
    while (i < pattern.size() && pattern[i] == '*') ++i;
    return i == pattern.size();
}

bool HostMatchesPatternList(std::string_view host, std::string_view list) {
    for (const std::string& pattern : SplitPatternList(list)) {
        if (WildcardMatch(pattern, host)) return true;
    }
    return false;
}

}  // namespace pennaro
