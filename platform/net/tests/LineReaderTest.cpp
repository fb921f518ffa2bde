/*
 * Checks that LineReader cuts a byte stream into lines, holds it to its length and total limits,
 * and hands back what it took beyond the last line. Three tests go through ReadAll, which connects
 * to a scripted loopback peer, drains the reader and folds lines, error and final state into one
 * Outcome to compare. The other two drive the reader by hand, because they go on using the byte
 * source after the last line or replace the socket with a function.
 */
#include "platform/net/LineReader.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/net/Connect.h"
#include "platform/net/testing/ScriptedPeer.h"

namespace pennaro {
namespace {

using testing::PeerStep;
using testing::ScriptedPeer;
using namespace std::chrono_literals;

constexpr Milliseconds kBound = 10s;

// Result of one run, filled in the same way after a normal end and after an error, so a test can
// also check which lines came through before a failure.
struct Outcome {
    std::vector<std::string> lines;
    std::string error;  // "line limit", "total limit", "closed" or empty
    std::string leftover;
    std::size_t total = 0;
    bool endedInLine = false;
};

// Reads lines from a peer that plays steps, until nullopt or an error.
Outcome ReadAll(std::vector<PeerStep> steps, LineLimits limits, std::size_t maxLines = 100) {
    ScriptedPeer peer(std::move(steps));
    Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
    // Replaces whatever idle timeout the caller set; only the length and total limits of the
    // argument take effect.
    limits.idleTimeout = kBound;
    LineReader reader(socket, limits);
    Outcome outcome;
    try {
        while (outcome.lines.size() < maxLines) {
            auto line = reader.ReadLine();
            if (!line) break;
            outcome.lines.push_back(*line);
        }
    } catch (const LineLimitError& error) {
        outcome.error = error.WhichLimit() == LineLimitError::Kind::LineLength ? "line limit" : "total limit";
    } catch (const SocketError& error) {
        outcome.error = error.Kind() == SocketErrorKind::ClosedByPeer ? "closed" : error.what();
    }
    // Reached after an error too: a reader that threw must still answer for the bytes it holds.
    outcome.leftover = reader.TakeLeftover();
    outcome.total = reader.TotalBytes();
    outcome.endedInLine = reader.EndedInLine();
    return outcome;
}

using Lines = std::vector<std::string>;

TEST(LineReader, LinesEndAtLfWithOrWithoutCr) {
    const struct {
        const char* name;
        std::vector<PeerStep> steps;
        Lines lines;
        std::string error;
    } cases[] = {
        {"CR LF", {PeerStep::Send("USER a\r\nPASS b\r\n"), PeerStep::Close()}, {"USER a", "PASS b"}, ""},
        {"LF alone", {PeerStep::Send("a\nb\n\n"), PeerStep::Close()}, {"a", "b", ""}, ""},
        {"a lone CR stays", {PeerStep::Send("a\rb\r\n"), PeerStep::Close()}, {"a\rb"}, ""},
        {"split over many reads",
         {PeerStep::SendPieces({"he", "l", "lo\r", "\n", "wor", "ld\n"}, 5ms), PeerStep::Close()},
         {"hello", "world"},
         ""},
        {"CR and LF in separate reads", {PeerStep::SendPieces({"a\r", "\nb\r", "\n"}, 5ms), PeerStep::Close()},
         {"a", "b"}, ""},
        {"closed in the middle of a line", {PeerStep::Send("a\nhalf"), PeerStep::Close()}, {"a"}, "closed"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = ReadAll(c.steps, {});
        EXPECT_EQ(outcome.lines, c.lines) << c.name;
        EXPECT_EQ(outcome.error, c.error) << c.name;
        // Only the case cut off inside a line may report this; the other inputs end right after an
        // LF.
        EXPECT_EQ(outcome.endedInLine, c.error == "closed") << c.name;
        if (c.error == "closed") {
            EXPECT_EQ(outcome.leftover, "half") << c.name;
        }
    }
}

TEST(LineReader, ALineOverTheCapIsAnErrorNotGrowth) {
    LineLimits limits;
    limits.maxLineLength = 16;
    // Sixteen characters plus CR LF make 18 bytes, yet the line passes: the cap counts the text
    // without its line end.
    const Outcome exact = ReadAll({PeerStep::Send(std::string(16, 'x') + "\r\n"), PeerStep::Close()}, limits);
    EXPECT_EQ(exact.lines, Lines{std::string(16, 'x')});
    EXPECT_EQ(exact.error, "");

    const Outcome over = ReadAll({PeerStep::Send("ok\n" + std::string(17, 'x') + "\n"), PeerStep::Close()}, limits);
    EXPECT_EQ(over.lines, Lines{"ok"});
    EXPECT_EQ(over.error, "line limit");

    // A peer that streams a megabyte without a line end: the reader stops
    // after at most the cap and its line end.
    const Outcome endless = ReadAll({PeerStep::Stream(1 << 20)}, limits);
    EXPECT_EQ(endless.error, "line limit");
    // 16 characters and two bytes of line end, out of the 1048576 on offer.
    EXPECT_LE(endless.total, 18u);
}

TEST(LineReader, TheTotalIsCapped) {
    LineLimits limits;
    // Each line takes 4 bytes with its LF. Two lines use 8 of the 10; the third would bring the
    // count to 12, so it fails although it is short.
    limits.maxTotalBytes = 10;
    const Outcome outcome = ReadAll({PeerStep::Send("abc\nabc\nabc\nabc\n"), PeerStep::Close()}, limits);
    EXPECT_EQ(outcome.lines, (Lines{"abc", "abc"}));
    EXPECT_EQ(outcome.error, "total limit");
    EXPECT_LE(outcome.total, 10u);
}

TEST(LineReader, BytesPastTheLastLineAreHandedBack) {
    ScriptedPeer peer({PeerStep::Send("+OK 5 octets\r\nbody bytes"), PeerStep::Close()});
    Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
    LineReader reader(socket, {8192, 1 << 20, kBound});
    EXPECT_EQ(reader.ReadLine(), "+OK 5 octets");
    // Must come before the Recv loop: bytes the reader took along with the status line are no
    // longer in the socket, and they precede whatever the socket still gives.
    std::string body = reader.TakeLeftover();
    char buffer[64];
    for (std::size_t n; (n = socket.Recv(buffer, sizeof buffer, kBound)) > 0;) body.append(buffer, n);
    EXPECT_EQ(body, "body bytes");
}

// Bytes from a source other than a socket, handed out a few at a time: the
// same lines, limits and leftover.
TEST(LineReader, ReadsFromAnyByteSource) {
    const std::string input = "GET / HTTP/1.0\r\nHost: a\n\r\nbody";
    std::size_t offset = 0;
    LineReader reader(
        [&](char* buffer, std::size_t size, Milliseconds) {
            // At most three bytes a call, so that lines are spread over several calls; 0 once the
            // input is used up.
            const std::size_t n = std::min<std::size_t>({size, 3, input.size() - offset});
            input.copy(buffer, n, offset);
            offset += n;
            return n;
        },
        {64, 1024, kBound});
    EXPECT_EQ(reader.ReadLine(), "GET / HTTP/1.0");
    EXPECT_EQ(reader.ReadLine(), "Host: a");
    EXPECT_EQ(reader.ReadLine(), "");
    // Joins what the reader fetched but did not use with what it never fetched. The headers end at
    // offset 26; if reads of three bytes have reached 27, the leftover is "b" and the input still
    // holds "ody".
    std::string rest = reader.TakeLeftover() + input.substr(offset);
    EXPECT_EQ(rest, "body");

    std::size_t given = 0;
    LineReader capped(
        [&](char* buffer, std::size_t size, Milliseconds) {
            // Fills all the space offered and never gives a line end, so given adds up exactly
            // what the reader asked for.
            std::fill_n(buffer, size, 'x');
            given += size;
            return size;
        },
        {64, 1024, kBound});
    try {
        capped.ReadLine();
        ADD_FAILURE() << "an endless line was accepted";
    } catch (const LineLimitError& error) {
        EXPECT_EQ(error.WhichLimit(), LineLimitError::Kind::LineLength);
    }
    // 64 characters plus two bytes for a line end; a reader that fetched in larger blocks would
    // exceed this.
    EXPECT_LE(given, 66u);
    EXPECT_EQ(capped.TotalBytes(), given);
}

}  // namespace
}  // namespace pennaro
