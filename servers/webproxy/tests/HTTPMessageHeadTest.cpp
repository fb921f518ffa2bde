// Reading, querying and writing message heads; the bytes come from memory in
// pieces, as from a fetcher (the socket rows are in HostileHeadTest).
#include "servers/webproxy/HTTPMessageHead.h"

#include <gtest/gtest.h>

#include "servers/webproxy/tests/WebProxyTestKit.h"

namespace pennaro {
namespace {

using testing::MemoryByteSource;
using testing::RecordingWriter;

HTTPMessageHead Read(const std::string& bytes, std::size_t piece = 8192) {
    MemoryByteSource source(bytes, piece);
    HTTPMessageHead head;
    head.ReadFromFetcher(source);
    return head;
}

TEST(HTTPMessageHead, FirstLineWords) {
    const struct {
        std::string line;
        std::string method, url, version, host, path;
        std::int32_t port;
    } cases[] = {
        {"GET http://www.example.com:8080/a/b?q HTTP/1.0", "GET", "http://www.example.com:8080/a/b?q", "HTTP/1.0",
         "www.example.com", "/a/b?q", 8080},
        {"GET http://example.com/ HTTP/1.1", "GET", "http://example.com/", "HTTP/1.1", "example.com", "/", 80},
        // A request to the server itself: the "/" before the command goes.
        {"GET /TranslatePage|http://x.org/p HTTP/1.0", "GET", "TranslatePage|http://x.org/p", "HTTP/1.0", "x.org",
         "/p", 80},
        // An origin-form target loses its "/" the same way.
        {"GET /a/b HTTP/1.1", "GET", "a/b", "HTTP/1.1", "a", "/b", 80},
        {"GET / HTTP/1.1", "GET", "", "HTTP/1.1", "", "", 80},
        // A response: version, status code, the reason with its blanks.
        {"HTTP/1.1 404 Not  Found", "HTTP/1.1", "404", "Not  Found", "", "404", 80},
        {"GET   http://h/   HTTP/1.0", "GET", "http://h/", "HTTP/1.0", "h", "/", 80},
        {"GET http://h/x", "GET", "http://h/x", "", "h", "/x", 80},
        {"GET http://h/x   ", "GET", "http://h/x", "", "h", "/x", 80},
        {"NOBLANKS", "", "", "", "", "", 80},
        {"GET http://prxy%7Cwww.x.org:81/a%7cb HTTP/1.0", "GET", "http://prxy%7Cwww.x.org:81/a%7cb", "HTTP/1.0",
         "prxy|www.x.org", "/a|b", 81},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const HTTPMessageHead head = Read(c.line + "\r\n\r\n");
        EXPECT_TRUE(head.IsComplete());
        EXPECT_EQ(head.FirstLine(), c.line);
        EXPECT_EQ(head.GetMethod(), c.method);
        EXPECT_EQ(head.GetURL(), c.url);
        EXPECT_EQ(head.GetVersion(), c.version);
        EXPECT_EQ(head.GetHost(), c.host);
        EXPECT_EQ(head.GetPath(), c.path);
        EXPECT_EQ(head.GetPort(), c.port);
    }
}

TEST(HTTPMessageHead, EveryFieldLineStaysWhileTheFirstValueAnswers) {
    const HTTPMessageHead head = Read(
        "HTTP/1.0 200 OK\r\n"
        "Content-Type: text/html\r\n"
        "Set-Cookie: a=1\r\n"
        "CONTENT-TYPE: text/plain\r\n"
        "set-cookie: b=2; Path=/\r\n"
        "No colon here\r\n"
        "X-Empty:\r\n"
        "X-Trail:  v  \r\n"
        "\r\n");
    EXPECT_EQ(head.GetHeader("content-type"), "text/html");
    EXPECT_EQ(head.GetHeader("Content-TYPE"), "text/html");
    EXPECT_EQ(head.GetHeader("Set-Cookie"), "a=1");
    EXPECT_EQ(head.GetHeader("x-trail"), "v  ");
    EXPECT_TRUE(head.HasHeader("x-empty"));
    EXPECT_EQ(head.GetHeader("x-empty"), "");
    EXPECT_FALSE(head.HasHeader("x-absent"));
    EXPECT_EQ(head.GetHeader("x-absent"), "");
    EXPECT_EQ(head.Fields(), (std::vector<HeaderField>{{"Content-Type", "text/html"},
                                                       {"Set-Cookie", "a=1"},
                                                       {"CONTENT-TYPE", "text/plain"},
                                                       {"set-cookie", "b=2; Path=/"},
                                                       {"X-Empty", ""},
                                                       {"X-Trail", "v  "}}));
}

TEST(HTTPMessageHead, LineEndsAndCarriageReturns) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"CR LF", "GET http://h/ HTTP/1.0\r\nHost: ab\r\nAccept: x\r\n\r\n"},
        {"LF alone", "GET http://h/ HTTP/1.0\nHost: ab\nAccept: x\n\n"},
        {"mixed", "GET http://h/ HTTP/1.0\r\nHost: ab\nAccept: x\r\n\n"},
        {"CR inside lines", "GET http://h/ HTTP/1.0\r\nHo\rst: a\rb\r\nAccept: x\r\r\n\r\r\n"},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {1u, 3u, 8192u}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            const HTTPMessageHead head = Read(c.bytes + "BODY", piece);
            EXPECT_TRUE(head.IsComplete());
            EXPECT_EQ(head.GetVersion(), "HTTP/1.0");
            EXPECT_EQ(head.Fields(), (std::vector<HeaderField>{{"Host", "ab"}, {"Accept", "x"}}));
        }
    }
}

TEST(HTTPMessageHead, BodyBytesGoBackToTheFetcher) {
    const std::string headBytes = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\n";
    for (const std::size_t piece : {1u, 7u, 8192u}) {
        SCOPED_TRACE(piece);
        MemoryByteSource source(headBytes + "hello", piece);
        HTTPMessageHead head;
        head.ReadFromFetcher(source);
        EXPECT_TRUE(head.IsComplete());
        EXPECT_EQ(source.Rest(), "hello");
        // Whatever was read past the empty line went back, and only that.
        EXPECT_GE(head.BytesRead(), headBytes.size());
        EXPECT_EQ(source.PutBacks(), head.BytesRead() > headBytes.size() ? 1 : 0);
    }
}

TEST(HTTPMessageHead, AHeadCutShortIsKeptAsFarAsItCame) {
    MemoryByteSource source("HTTP/1.0 200 OK\r\nServer: s\r\nX-Ha");
    HTTPMessageHead head;
    head.ReadFromFetcher(source);
    EXPECT_FALSE(head.IsComplete());
    EXPECT_EQ(head.GetURL(), "200");
    EXPECT_EQ(head.GetHeader("server"), "s");
    EXPECT_FALSE(head.HasHeader("x-ha"));
    EXPECT_EQ(source.Rest(), "X-Ha");  // the unfinished line, given back

    const HTTPMessageHead empty = Read("");
    EXPECT_FALSE(empty.IsComplete());
    EXPECT_EQ(empty.FirstLine(), "");
}

TEST(HTTPMessageHead, FullUrlWritesThePortOnlyWhenNot80) {
    const struct {
        std::string target, full, realHostPortPath;
    } cases[] = {
        {"http://example:8080/a", "http://example:8080/a", "example:8080/a"},
        {"http://example/a", "http://example/a", "example/a"},
        {"http://example:80/a", "http://example/a", "example/a"},
        {"http://TranslatePage|example:81/a?b", "http://TranslatePage|example:81/a?b", "example:81/a?b"},
    };
    for (const auto& c : cases) {
        const HTTPMessageHead head = Read("GET " + c.target + " HTTP/1.0\r\n\r\n");
        EXPECT_EQ(head.FullURL(), c.full) << c.target;
        EXPECT_EQ(head.HostPortPath(), c.full.substr(7)) << c.target;
        EXPECT_EQ(head.RealHostPortPath(), c.realHostPortPath) << c.target;
    }
}

TEST(HTTPMessageHead, CommandWordsInTheHost) {
    const struct {
        std::string target;
        std::string realHost, command;
        // After StripCommandFromHost:
        std::string host, url, firstLine;
    } cases[] = {
        {"http://TranslatePage|www.x.org/p", "www.x.org", "TranslatePage|", "www.x.org", "http://www.x.org/p",
         "GET http://www.x.org/p HTTP/1.0"},
        // Two commands: only the first goes.
        {"http://TranslatePage|f|www.x.org/p", "www.x.org", "TranslatePage|f|", "f|www.x.org", "http://f|www.x.org/p",
         "GET http://f|www.x.org/p HTTP/1.0"},
        // An escaped bar is a bar in the host, but stays escaped in the URL.
        {"http://prxy%7Cwww.x.org/p", "www.x.org", "prxy|", "www.x.org", "http://prxy%7Cwww.x.org/p",
         "GET http://prxy%7Cwww.x.org/p HTTP/1.0"},
        {"http://www.x.org/a|b", "www.x.org", "", "www.x.org", "http://www.x.org/a|b",
         "GET http://www.x.org/a|b HTTP/1.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        HTTPMessageHead head = Read("GET " + c.target + " HTTP/1.0\r\n\r\n");
        EXPECT_EQ(head.RealHost(), c.realHost);
        EXPECT_EQ(head.HostCommand(), c.command);
        head.StripCommandFromHost();
        EXPECT_EQ(head.GetHost(), c.host);
        EXPECT_EQ(head.GetURL(), c.url);
        EXPECT_EQ(head.FirstLine(), c.firstLine);
    }
}

TEST(HTTPMessageHead, RemoveSetAndWriteHeaders) {
    HTTPMessageHead head = Read(
        "HTTP/1.0 200 OK\r\nSet-Cookie: a=1\r\ncontent-length: 3\r\nset-cookie: b=2\r\n"
        "Proxy-Connection: close\r\n\r\n");
    head.RemoveHeader("SET-COOKIE");
    EXPECT_FALSE(head.HasHeader("set-cookie"));
    head.RemoveHeader("x-not-there");
    head.SetHeader("Content-Length", "9");  // kept: the head has one
    head.SetHeader("x-added", "1");
    EXPECT_EQ(head.GetHeader("content-length"), "3");
    EXPECT_EQ(head.GetHeader("X-Added"), "1");

    RecordingWriter writer;
    head.WriteHeaders(writer);
    EXPECT_EQ(writer.Buffered(), "Content-Length: 3\r\nProxy-Connection: close\r\nX-Added: 1\r\n");

    // Every line of a repeated name goes out, in order.
    const HTTPMessageHead cookies = Read("HTTP/1.0 200 OK\r\nSet-Cookie: a=1\r\nVary: x\r\nset-cookie: b=2\r\n\r\n");
    RecordingWriter all;
    cookies.WriteHeaders(all);
    EXPECT_EQ(all.Buffered(), "Set-Cookie: a=1\r\nVary: x\r\nSet-Cookie: b=2\r\n");
}

TEST(HTTPMessageHead, TwoWaysToEndTheBodyAreMarked) {
    const struct {
        std::string fields;
        FramingAmbiguity ambiguity;
    } cases[] = {
        {"", FramingAmbiguity::None},
        {"Content-Length: 5\r\n", FramingAmbiguity::None},
        {"Content-Length: 5\r\ncontent-length: 5\r\n", FramingAmbiguity::None},
        {"Content-Length: 5, 5\r\n", FramingAmbiguity::None},
        {"Content-Length: 5\r\nContent-Length: 6\r\n", FramingAmbiguity::ConflictingContentLengths},
        {"Content-Length: 5, 6\r\n", FramingAmbiguity::ConflictingContentLengths},
        {"Transfer-Encoding: chunked\r\n", FramingAmbiguity::None},
        {"Transfer-Encoding: chunked\r\nContent-Length: 5\r\n", FramingAmbiguity::ContentLengthWithChunked},
        {"Content-Length: 5\r\nTransfer-Encoding: gzip, Chunked\r\n", FramingAmbiguity::ContentLengthWithChunked},
        {"Content-Length: 5\r\nTransfer-Encoding: gzip\r\n", FramingAmbiguity::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read("POST http://h/ HTTP/1.1\r\n" + c.fields + "\r\n").Ambiguity(), c.ambiguity) << c.fields;
    }
}

TEST(HTTPMessageHead, ContentCodings) {
    const struct {
        std::string fields;
        ContentCoding coding;
    } cases[] = {
        {"", ContentCoding::Identity},
        {"Content-Encoding: identity\r\n", ContentCoding::Identity},
        {"Content-Encoding: GZIP\r\n", ContentCoding::Gzip},
        {"Content-Encoding: x-gzip\r\n", ContentCoding::Gzip},
        {"content-encoding:  deflate \r\n", ContentCoding::Deflate},
        {"Content-Encoding: br\r\n", ContentCoding::Other},
        {"Content-Encoding: gzip, deflate\r\n", ContentCoding::Other},
        {"Content-Encoding: gzip\r\nContent-Encoding: gzip\r\n", ContentCoding::Other},
        {"Content-Encoding: identity, gzip\r\n", ContentCoding::Gzip},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContentCodingName(Read("HTTP/1.0 200 OK\r\n" + c.fields + "\r\n").ContentEncoding()),
                  std::string(ContentCodingName(c.coding)))
            << c.fields;
    }
}

TEST(HTTPMessageHead, ReadingAgainStartsAfresh) {
    HTTPMessageHead head = Read("GET http://a/ HTTP/1.0\r\nX: 1\r\n\r\n");
    MemoryByteSource source("HTTP/1.0 204 None\r\n\r\n");
    head.ReadFromFetcher(source);
    EXPECT_EQ(head.GetMethod(), "HTTP/1.0");
    EXPECT_TRUE(head.Fields().empty());
    EXPECT_FALSE(head.HasHeader("x"));
}

}  // namespace
}  // namespace pennaro
