// Chunked bodies: sizes, extensions, trailers, malformed bodies, and the
// same output whatever the pieces the bytes come in.
#include "servers/webproxy/ChunkedBodyDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

namespace pennaro {
namespace {

using Kind = ChunkedBodyError::Kind;

struct Outcome {
    std::string data;
    std::size_t consumed = 0;  // of the whole input
    bool finished = false;
    std::optional<Kind> error;
};

// Feeds the input in pieces of the given size (0: all at once).
Outcome Decode(std::string_view input, std::size_t piece = 0, ChunkedLimits limits = {}) {
    ChunkedBodyDecoder decoder(limits);
    Outcome outcome;
    try {
        while (outcome.consumed < input.size() && !decoder.Finished()) {
            const std::string_view part = input.substr(outcome.consumed, piece == 0 ? input.size() : piece);
            const std::size_t taken = decoder.Decode(part, outcome.data);
            outcome.consumed += taken;
            if (taken < part.size()) break;
        }
    } catch (const ChunkedBodyError& error) {
        outcome.error = error.WhichError();
        EXPECT_TRUE(decoder.Failed());
        std::string more;
        EXPECT_THROW(decoder.Decode("0\r\n\r\n", more), ChunkedBodyError);
    }
    outcome.finished = decoder.Finished();
    return outcome;
}

TEST(ChunkedBodyDecoder, WellFormedBodies) {
    const struct {
        const char* name;
        std::string input;
        std::string data;
        std::size_t consumed;  // the bytes after the body are not taken
    } cases[] = {
        {"0 ends", "0\r\n\r\n", "", 5},
        {"A gives 10 bytes", "A\r\n0123456789\r\n0\r\n\r\n", "0123456789", 20},
        {"a with an extension", "a;ext=1\r\n0123456789\r\n0\r\n\r\n", "0123456789", 26},
        {"extensions with blanks", "3 ;a=b;c=\"d\"\r\nabc\r\n0;last\r\n\r\n", "abc", 29},
        {"several chunks", "1\r\na\r\n2\r\nbc\r\n10\r\n0123456789abcdef\r\n0\r\n\r\n", "abc0123456789abcdef", 40},
        {"leading zeros", "0005\r\nhello\r\n000\r\n\r\n", "hello", 20},
        {"trailer fields are dropped", "2\r\nhi\r\n0\r\nExpires: never\r\nX-Sum: 1\r\n\r\n", "hi", 38},
        {"LF alone ends size and trailer lines", "2\nhi\r\n0\nX: y\n\n", "hi", 14},
        {"bytes after the body stay", "1\r\nz\r\n0\r\n\r\nHTTP/1.1 200 OK", "z", 11},
        {"CR LF inside the data is data", "4\r\n\r\n\r\n\r\n0\r\n\r\n", "\r\n\r\n", 14},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {0u, 1u, 2u, 5u}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const Outcome outcome = Decode(c.input, piece);
            EXPECT_FALSE(outcome.error.has_value());
            EXPECT_TRUE(outcome.finished);
            EXPECT_EQ(outcome.data, c.data);
            EXPECT_EQ(outcome.consumed, c.consumed);
        }
    }
}

TEST(ChunkedBodyDecoder, MalformedBodies) {
    const struct {
        const char* name;
        std::string input;
        Kind error;
    } cases[] = {
        {"-1", "-1\r\n", Kind::BadSize},
        {"G", "G\r\n", Kind::BadSize},
        {"an empty size line", "\r\n", Kind::BadSize},
        {"an empty size line, LF alone", "\n", Kind::BadSize},
        {"a blank before the size", " 5\r\nhello\r\n", Kind::BadSize},
        {"a letter after the size", "5x\r\nhello\r\n", Kind::BadSize},
        {"CR without LF", "5\rhello\r\n", Kind::BadSize},
        {"17 hex digits", "FFFFFFFFFFFFFFFFF\r\n", Kind::SizeTooLarge},
        {"just past 2^40", "10000000001\r\n", Kind::SizeTooLarge},
        {"data without its CR LF", "5\r\nhelloX\r\n0\r\n\r\n", Kind::MissingDataEnd},
        {"data followed by LF alone", "5\r\nhello\n0\r\n\r\n", Kind::MissingDataEnd},
        {"data followed by the next size", "1\r\na1\r\nb\r\n0\r\n\r\n", Kind::MissingDataEnd},
        {"a size line past its cap", "1;" + std::string(9000, 'e') + "\r\n", Kind::LineTooLong},
        {"a trailer line past its cap", "0\r\nX: " + std::string(9000, 't') + "\r\n\r\n", Kind::LineTooLong},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {0u, 1u, 3u}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            const Outcome outcome = Decode(c.input, piece);
            ASSERT_TRUE(outcome.error.has_value());
            EXPECT_EQ(*outcome.error, c.error);
            EXPECT_FALSE(outcome.finished);
        }
    }
}

TEST(ChunkedBodyDecoder, ExactlyTwoToTheFortyIsAcceptedAsASize) {
    ChunkedBodyDecoder decoder;
    std::string out;
    EXPECT_EQ(decoder.Decode("10000000000\r\nabc", out), 16u);
    EXPECT_EQ(out, "abc");
    EXPECT_FALSE(decoder.Finished());
}

TEST(ChunkedBodyDecoder, TheTrailerIsCapped) {
    ChunkedLimits limits;
    limits.maxTrailerBytes = 100;
    std::string trailer = "0\r\n";
    for (int i = 0; i < 20; ++i) trailer += "X-Field: 1234567890\r\n";
    const Outcome outcome = Decode(trailer + "\r\n", 0, limits);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(*outcome.error, Kind::TrailerTooLarge);
}

TEST(ChunkedBodyDecoder, OneByteAtATimeGivesWhatOnePieceGives) {
    // A body of chunks of many sizes with extensions and a trailer.
    std::string body, data;
    for (std::size_t size : {1u, 15u, 16u, 255u, 256u, 4096u, 7u}) {
        std::string chunk(size, '\0');
        for (std::size_t i = 0; i < size; ++i) chunk[i] = static_cast<char>((i * 7 + size) % 256);
        char hex[32];
        std::snprintf(hex, sizeof hex, "%zx", size);
        body += std::string(hex) + (size % 2 ? ";n=v" : "") + "\r\n" + chunk + "\r\n";
        data += chunk;
    }
    body += "0\r\nX-Trailer: yes\r\n\r\n";
    const Outcome whole = Decode(body);
    const Outcome bytes = Decode(body, 1);
    const Outcome odd = Decode(body, 13);
    EXPECT_EQ(whole.data, data);
    EXPECT_EQ(bytes.data, data);
    EXPECT_EQ(odd.data, data);
    EXPECT_TRUE(whole.finished && bytes.finished && odd.finished);
    EXPECT_EQ(bytes.consumed, body.size());
}

}  // namespace
}  // namespace pennaro
