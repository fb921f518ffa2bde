#pragma once
// Lists of host patterns typed by the user (hosts never translated, hosts
// reached without the outer proxy). Patterns are separated by any run of
// blanks, ";", ",", tabs, CRs and LFs. In a pattern "*" stands for any run of
// characters, the empty one included; nothing else is special and letter
// case is ignored. An entry without "*" gets one in front, so a plain domain
// name matches that host and every host below it (and any name that merely
// ends the same way).
#include <string>
#include <string_view>
#include <vector>

namespace pennaro {

// The patterns in list order; never an empty one.
std::vector<std::string> SplitPatternList(std::string_view list);

// A full match with backtracking: "*.example.*" matches "a.example.org", a
// lone "*" matches every text (the empty one too), an empty pattern only the
// empty text, and a run of stars is one star.
bool WildcardMatch(std::string_view pattern, std::string_view text);

// At least one pattern of the list matches the host; an empty list (or one
// of separators only) matches nothing.
bool HostMatchesPatternList(std::string_view host, std::string_view list);

}  // namespace pennaro
