// The buffered writer: when bytes leave, how header lines look, and what a
// gone peer does to the writer and its owner.
#include "servers/webproxy/BufferedWriteSocketWrapper.h"

#include <gtest/gtest.h>

#include "platform/net/Connect.h"
#include "platform/net/testing/ScriptedPeer.h"
#include "servers/webproxy/tests/WebProxyTestKit.h"

namespace pennaro {
namespace {

using testing::PeerStep;
using testing::RecordingWriter;
using testing::ScriptedPeer;
using namespace std::chrono_literals;

constexpr Milliseconds kBound = 10s;

TEST(BufferedWriter, LeavesAtTheThresholdInOnePiece) {
    const struct {
        const char* name;
        std::uint32_t threshold;
        std::vector<std::size_t> writes;
        std::vector<std::size_t> sends;  // sizes of the raw sends, in order
    } cases[] = {
        {"threshold 0 keeps everything", 0, {100, 28, 300}, {}},
        {"100 bytes stay", 128, {100}, {}},
        {"100 + 28 leave together", 128, {100, 28}, {128}},
        {"300 at once leave at once", 128, {300}, {300}},
        {"past the threshold by pieces", 128, {100, 27, 1, 5, 200}, {128, 205}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWriter writer;
        writer.SetFlushThreshold(c.threshold);
        std::string all;
        for (std::size_t size : c.writes) {
            const std::string bytes(size, static_cast<char>('a' + all.size() % 26));
            all += bytes;
            writer.Write(bytes);
        }
        std::vector<std::size_t> sizes;
        std::string sent;
        for (const std::string& s : writer.sends) {
            sizes.push_back(s.size());
            sent += s;
        }
        EXPECT_EQ(sizes, c.sends);
        // Nothing lost, nothing reordered: what left and what waits is all.
        EXPECT_EQ(sent + std::string(writer.Buffered()), all);
    }
}

TEST(BufferedWriter, FlushSendsTheBufferEvenWhenEmpty) {
    RecordingWriter writer;
    writer.Flush();
    writer.Write("abc", 3);
    writer.Flush();
    EXPECT_EQ(writer.sends, (std::vector<std::string>{"", "abc"}));
    EXPECT_TRUE(writer.Buffered().empty());
}

TEST(BufferedWriter, AFailedSendKeepsTheBytes) {
    RecordingWriter writer;
    writer.Write("kept");
    writer.failing = true;
    EXPECT_THROW(writer.Flush(), std::runtime_error);
    EXPECT_EQ(writer.Buffered(), "kept");
    writer.failing = false;
    writer.Flush();
    EXPECT_EQ(writer.sends, std::vector<std::string>{"kept"});
}

TEST(BufferedWriter, HeaderLinesAreCapitalised) {
    const struct {
        std::string name, value, line;
    } cases[] = {
        {"host", "www.example.com", "Host: www.example.com\r\n"},
        {"content-type", "text/html", "Content-Type: text/html\r\n"},
        // Capitals inside a word stay; only the starts of words are raised.
        {"x-ProxyTrans", "1", "X-ProxyTrans: 1\r\n"},
        {"-leading", "v", "-Leading: v\r\n"},
        {"a--b", "", "A--B: \r\n"},
        {"", "v", ": v\r\n"},
        {"www-authenticate", "Basic realm=\"x\"", "Www-Authenticate: Basic realm=\"x\"\r\n"},
        {"WWW-Authenticate", "Basic", "WWW-Authenticate: Basic\r\n"},
        {"etag", "\xe3\x81\x82", "Etag: \xe3\x81\x82\r\n"},
    };
    for (const auto& c : cases) {
        RecordingWriter writer;
        writer.WriteHeaderLine(c.name, c.value);
        EXPECT_EQ(writer.Buffered(), c.line) << c.name;
    }
}

TEST(BufferedWriter, LongHeaderLinesAreCutButKeepTheirLineEnd) {
    const std::size_t limit = AbstractBufferedWriteSocketWrapper::kMaxHeaderLine;
    ASSERT_EQ(limit, 8191u);
    for (const std::size_t valueSize : {8185u, 8186u, 8187u, 8188u, 20000u}) {
        SCOPED_TRACE(valueSize);
        const std::string value(valueSize, 'v');
        const std::string line = FormatHeaderLine("ab", value);
        const std::size_t whole = 2 + 2 + valueSize + 2;
        EXPECT_EQ(line.size(), std::min(whole, limit));
        EXPECT_EQ(line.substr(0, 4), "Ab: ");
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        EXPECT_EQ(line.find('\r'), line.size() - 2);
    }
}

// The socket form over a real loopback peer.
TEST(BufferedWriter, SocketWriterSendsOnFlushAndOnDestruction) {
    ScriptedPeer peer({PeerStep::ExpectBytes("Host: a\r\n"), PeerStep::ExpectBytes("tail"), PeerStep::Close()});
    {
        Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
        BufferedWriteSocketWrapper writer(socket, kBound);
        writer.WriteHeaderLine("host", "a");
        writer.Flush();
        writer.Write("tail");
        // Left for the destructor.
    }
    ASSERT_TRUE(peer.WaitForConnectionsDone(1, kBound));
    EXPECT_TRUE(peer.Failures().empty()) << peer.Failures().front();
    EXPECT_EQ(peer.Received(0), "Host: a\r\ntail");
}

TEST(BufferedWriter, ASendToAGonePeerFailsForTheOwnerOnly) {
    // The peer resets only once the connection is made and a byte came, so
    // that the reset cannot overtake the connect itself.
    ScriptedPeer peer({PeerStep::ExpectBytes("x"), PeerStep::Reset()});
    Socket socket = Connect("127.0.0.1", peer.Port(), kBound);
    socket.Send("x", kBound);
    ASSERT_TRUE(peer.WaitForConnectionsDone(1, kBound));
    {
        BufferedWriteSocketWrapper writer(socket, kBound);
        // The reset reaches this side on the first send or a later one.
        const std::string block(64 * 1024, 'x');
        bool failed = false;
        for (int i = 0; i < 64 && !failed; ++i) {
            writer.Write(block);
            try {
                writer.Flush();
            } catch (const SocketError& error) {
                failed = true;
                EXPECT_TRUE(error.Kind() == SocketErrorKind::ClosedByPeer || error.Kind() == SocketErrorKind::Reset)
                    << error.what();
                EXPECT_EQ(writer.Buffered().size(), block.size());  // unsent bytes stay
            }
        }
        EXPECT_TRUE(failed);
        // The destructor's flush fails too, silently.
    }
}

}  // namespace
}  // namespace pennaro
