// Splitting page addresses into their parts and joining them again.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/common/markup/UrlParts.h"

namespace pennaro {
namespace {

std::string Narrow(std::u16string_view s) { return std::string(s.begin(), s.end()); }

struct SplitCase {
    std::u16string url;
    UrlParts parts;
    std::u16string composed;  // ComposeUrl of the parts
};

TEST(UrlPartsTest, SplitsAndComposesAddresses) {
    const SplitCase cases[] = {
        {u"sch://a.b/c?d", {u"sch", 80, false, u"a.b", u"/c?d"}, u"sch://a.b/c?d"},
        {u"sch://a.b:8080/x", {u"sch", 8080, true, u"a.b", u"/x"}, u"sch://a.b:8080/x"},
        // No "/" after the host: all of it is the path, and joins back.
        {u"sch://a.b", {u"sch", 80, false, u"", u"a.b"}, u"sch://a.b"},
        // The "?" comes before the separator: no scheme at all.
        // (its host part then reads "x?u=sch" with an empty port).
        {u"x?u=sch://a.b/", {u"", 80, true, u"x?u=sch", u"//a.b/"}, u"x?u=sch:80//a.b/"},
        // Nor when a "/" comes first: the "://" is the path's.
        {u"a/b://c/d", {u"", 80, false, u"a", u"/b://c/d"}, u"a/b://c/d"},
        {u"h:/x://y", {u"", 80, true, u"h", u"/x://y"}, u"h:80/x://y"},
        {u"/J|sch://a.b/", {u"", 80, false, u"", u"/J|sch://a.b/"}, u"/J|sch://a.b/"},
        {u"sch://p%7Cq/r", {u"sch", 80, false, u"p|q", u"/r"}, u"sch://p|q/r"},
        {u"sch://p%7cq|s/r", {u"sch", 80, false, u"p|q|s", u"/r"}, u"sch://p|q|s/r"},
        // A named port 80 is written back; a port without digits reads 0; an
        // empty port text keeps 80 but is still a port.
        {u"sch://h:80/", {u"sch", 80, true, u"h", u"/"}, u"sch://h:80/"},
        {u"sch://h:x9/", {u"sch", 0, true, u"h", u"/"}, u"sch://h:0/"},
        {u"sch://h:/", {u"sch", 80, true, u"h", u"/"}, u"sch://h:80/"},
        {u"sch://h:99999999999/", {u"sch", 2147483647, true, u"h", u"/"}, u"sch://h:2147483647/"},
        // IPv6 addresses keep their brackets and colons.
        {u"sch://[::1]:8080/x", {u"sch", 8080, true, u"[::1]", u"/x"}, u"sch://[::1]:8080/x"},
        {u"sch://[fe80::2]/x", {u"sch", 80, false, u"[fe80::2]", u"/x"}, u"sch://[fe80::2]/x"},
        {u"sch://[::1/x", {u"sch", 0, true, u"[", u"/x"}, u"sch://[:0/x"},
        {u"sch://a[::1]:7/x", {u"sch", 0, true, u"a[", u"/x"}, u"sch://a[:0/x"},
        {u"/rel/path", {u"", 80, false, u"", u"/rel/path"}, u"/rel/path"},
        {u"", {u"", 80, false, u"", u""}, u""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(Narrow(c.url));
        const UrlParts parts = SplitUrl(c.url);
        EXPECT_EQ(Narrow(parts.scheme), Narrow(c.parts.scheme));
        EXPECT_EQ(Narrow(parts.host), Narrow(c.parts.host));
        EXPECT_EQ(Narrow(parts.path), Narrow(c.parts.path));
        EXPECT_EQ(parts.port, c.parts.port);
        EXPECT_EQ(parts.hasPort, c.parts.hasPort);
        EXPECT_EQ(Narrow(ComposeUrl(parts)), Narrow(c.composed));
        EXPECT_EQ(Narrow(ComposeUrl(SplitUrl(c.composed))), Narrow(c.composed));

        std::u16string scheme = u"old", host = u"old", path = u"old";
        std::int32_t port = 1;
        bool hasPort = true;
        SplitUrl(c.url, &scheme, &host, &path, &port, &hasPort);
        EXPECT_EQ(UrlParts({scheme, port, hasPort, host, path}), parts);
    }
}

TEST(UrlPartsTest, CanonicalFormKeepsTheHostAfterTheLastBar) {
    EXPECT_EQ(Narrow(CanonicalUrl(u"sch://p%7Cq/r")), "sch://q/r");
    EXPECT_EQ(Narrow(CanonicalUrl(u"sch://a|b%7cc:81/r")), "sch://c:81/r");
    EXPECT_EQ(Narrow(CanonicalUrl(u"sch://a.b/c|d")), "sch://a.b/c|d");  // only the host
    EXPECT_EQ(Narrow(TextAfterLastVerticalBar(u"a|b|c")), "c");
    EXPECT_EQ(Narrow(TextAfterLastVerticalBar(u"abc")), "abc");
    EXPECT_EQ(Narrow(TextAfterLastVerticalBar(u"abc|")), "");
    EXPECT_EQ(Narrow(FormatDecimal(-12)), "-12");
    EXPECT_EQ(Narrow(FormatDecimal(8080)), "8080");
}

struct NarrowSplitCase {
    std::string url;
    std::string scheme, host, path;
    std::int32_t port;
    bool hasPort;
};

// The byte form that HTTP heads use.
TEST(UrlPartsTest, SplitsNarrowAddresses) {
    const NarrowSplitCase cases[] = {
        {"http://somehost:8080/a%7Cb?x", "http", "somehost", "/a|b?x", 8080, true},
        {"/index.html", "", "", "/index.html", 80, false},
        {"http://hostonly", "http", "", "hostonly", 80, false},
        // The "?" comes first: no scheme; the first "/" splits, and the ":"
        // then ends the host with an empty port text.
        {"?q=http://x/y", "", "?q=http", "//x/y", 80, true},
        {"http://h:abc/p", "http", "h", "/p", 0, true},
        {"TranslatePage%7chttp://a.b/c", "TranslatePage|http", "a.b", "/c", 80, false},
        {"f|prxy|www.x.org:81/q", "", "f|prxy|www.x.org", "/q", 81, true},
        {"http://h:4294967296/", "http", "h", "/", 2147483647, true},
        {"", "", "", "", 80, false},
    };
    for (const NarrowSplitCase& c : cases) {
        SCOPED_TRACE(c.url);
        std::string scheme = "old", host = "old", path = "old";
        std::int32_t port = 1;
        bool hasPort = !c.hasPort;
        SplitUrl(c.url, &scheme, &host, &path, &port, &hasPort);
        EXPECT_EQ(scheme, c.scheme);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(hasPort, c.hasPort);

        // Not asking for the port flag changes nothing else.
        std::string scheme2, host2, path2;
        std::int32_t port2 = 1;
        SplitUrl(c.url, &scheme2, &host2, &path2, &port2);
        EXPECT_EQ(std::tie(scheme2, host2, path2, port2), std::tie(scheme, host, path, port));

        // The wide form reads the same characters the same way.
        const UrlParts wide = SplitUrl(std::u16string(c.url.begin(), c.url.end()));
        EXPECT_EQ(Narrow(wide.scheme), scheme);
        EXPECT_EQ(Narrow(wide.host), host);
        EXPECT_EQ(Narrow(wide.path), path);
        EXPECT_EQ(wide.port, port);
        EXPECT_EQ(wide.hasPort, hasPort);
    }
}

TEST(UrlPartsTest, NarrowBarHelpers) {
    const struct {
        std::string text, after, upTo;
    } cases[] = {
        {"a|b|c", "c", "a|b|"},
        {"abc", "abc", ""},
        {"abc|", "", "abc|"},
        {"|", "", "|"},
        {"", "", ""},
        {"TranslatePage|www.x.org", "www.x.org", "TranslatePage|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextAfterLastVerticalBar(std::string_view(c.text)), c.after);
        EXPECT_EQ(TextUpToLastVerticalBar(c.text), c.upTo);
        EXPECT_EQ(TextUpToLastVerticalBar(c.text) + TextAfterLastVerticalBar(std::string_view(c.text)), c.text);
    }
}

}  // namespace
}  // namespace pennaro
