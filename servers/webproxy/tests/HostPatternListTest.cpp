// Host pattern lists: splitting the user's text and matching hosts.
#include "servers/webproxy/HostPatternList.h"

#include <gtest/gtest.h>

namespace pennaro {
namespace {

using Patterns = std::vector<std::string>;

TEST(HostPatternList, Splitting) {
    const struct {
        std::string list;
        Patterns patterns;
    } cases[] = {
        {"", {}},
        {" ;,\t\r\n ;", {}},
        {"example.com", {"*example.com"}},
        {"  a.org;b.org,,c.org\td.org\r\ne.org  ", {"*a.org", "*b.org", "*c.org", "*d.org", "*e.org"}},
        {"*.x.org intra*", {"*.x.org", "intra*"}},
        {"a*b *", {"a*b", "*"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitPatternList(c.list), c.patterns) << c.list;
}

TEST(HostPatternList, WildcardMatches) {
    const struct {
        std::string pattern, text;
        bool match;
    } cases[] = {
        {"*.example.*", "a.example.org", true},
        {"*.example.*", "example.org", false},
        {"*", "", true},
        {"*", "anything.at.all", true},
        {"**", "", true},
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"abc", "abc", true},
        {"abc", "abcd", false},
        {"ABC", "aBc", true},
        // A pattern ending in one star: the text before it, and more.
        {"intra*", "intra", true},
        {"intra*", "intranet.local", true},
        {"intra*", "inter", false},
        {"intra**", "intra", true},
        // The part after the last star is tried at every place.
        {"*ab", "xabab", true},
        {"*ab", "xabaX", false},
        {"*.x.org", "www.x.org", true},
        {"*.x.org", "x.org", false},
        {"a*b*c", "a-b-b-c", true},
        {"a*b*c", "a-c-b", false},
        {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
    };
    for (const auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

TEST(HostPatternList, HostsAgainstLists) {
    const struct {
        std::string host, list;
        bool match;
    } cases[] = {
        {"www.x.org", "", false},
        {"www.x.org", " ; , ", false},
        {"", "", false},
        {"x.org", "x.org", true},
        {"www.x.org", "x.org", true},
        {"a.b.x.org", "x.org", true},
        {"max.org", "x.org", true},  // a plain name matches any host ending the same way
        {"x.org.evil", "x.org", false},
        {"x.org", "*.x.org", false},
        {"www.x.org", "*.x.org", true},
        {"WWW.X.ORG", "*.x.org", true},
        {"www.x.org", "*.X.Org", true},
        {"www.y.org", "a.org; *.y.org", true},
        {"www.z.org", "a.org; *.y.org", false},
        {"", "*", true},
        {"anything", "other.org *", true},
    };
    for (const auto& c : cases) EXPECT_EQ(HostMatchesPatternList(c.host, c.list), c.match) << c.host << " in " << c.list;
}

}  // namespace
}  // namespace pennaro
