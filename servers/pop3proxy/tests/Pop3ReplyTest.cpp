/*
 * Feeds hand-written segments to Pop3LineSplitter and hand-written lines to Pop3ReplyReader. The
 * splitter cases vary where the segments are cut, and the reader cases vary the kind of reply and
 * the copy limit. The reader gets lines without their CR LF, the form in which the splitter hands
 * them out.
 */
#include "servers/pop3proxy/Pop3Reply.h"

#include <gtest/gtest.h>

namespace pennaro {
namespace {

using Lines = std::vector<std::string>;

// Every line the splitter gives for the bytes fed in the given pieces.
Lines Split(const std::vector<std::string>& pieces) {
    Pop3LineSplitter splitter;
    Lines lines;
    for (const std::string& piece : pieces) {
        // Lines are drained after each piece, so a line cut between pieces must survive in the
        // splitter: "+OK\r" gives nothing until "\n" arrives.
        splitter.Feed(piece);
        while (auto line = splitter.NextLine()) lines.push_back(*line);
    }
    return lines;
}

TEST(Pop3LineSplitter, LinesEndAtCrLfOnly) {
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        Lines lines;
    } cases[] = {
        {"one segment", {"+OK\r\n"}, {"+OK"}},
        {"status and CR LF apart", {"+OK", "\r\n"}, {"+OK"}},
        {"CR and LF apart", {"+OK\r", "\n"}, {"+OK"}},
        {"two lines in one segment", {"+OK 2\r\n1 10\r\n"}, {"+OK 2", "1 10"}},
        {"a lone CR stays in its line", {"a\rb\r\n"}, {"a\rb"}},
        {"a lone LF stays in its line", {"a\nb\r\n"}, {"a\nb"}},
        {"an unfinished line waits", {"+OK\r\npart"}, {"+OK"}},
        {"byte by byte", {"+", "O", "K", "\r", "\n", ".", "\r", "\n"}, {"+OK", "."}},
    };
    for (const auto& c : cases) EXPECT_EQ(Split(c.pieces), c.lines) << c.name;
}

struct ReplyCase {
    const char* name;
    Pop3Relay relay;
    Lines lines;
    // Counts the ending line too, so a single-line reply has 1.
    std::size_t completeAfter;  // lines taken when the reply is complete
};

TEST(Pop3ReplyReader, RepliesEndWhereTheirKindSays) {
    const ReplyCase cases[] = {
        {"single line", Pop3Relay::SingleLine, {"+OK 2 320", "next"}, 1},
        {"single line error", Pop3Relay::SingleLine, {"-ERR no", "next"}, 1},
        {"multi-line", Pop3Relay::MultiLine, {"+OK", "1 120", "2 200", ".", "next"}, 4},
        {"multi-line error", Pop3Relay::MultiLine, {"-ERR no such message", "next"}, 1},
        {"stuffed dot is no end", Pop3Relay::MultiLine, {"+OK", "..", ". ", ".", "next"}, 4},
        {"retrieve", Pop3Relay::Retrieve, {"+OK 5 octets", "a", ".", "next"}, 3},
        {"retrieve error", Pop3Relay::Retrieve, {"-ERR gone", "next"}, 1},
    };
    for (const ReplyCase& c : cases) {
        Pop3ReplyReader reader(c.relay, 1 << 20);
        std::size_t taken = 0;
        while (taken < c.lines.size() && !reader.TakeLine(c.lines[taken])) ++taken;
        // The loop stops before counting the line that ended the reply, hence the + 1: in the
        // multi-line case "." has index 3, which gives 4. A reply that never ended would leave
        // taken at 5 and give 6.
        EXPECT_EQ(taken + 1, c.completeAfter) << c.name;
        EXPECT_TRUE(reader.IsComplete()) << c.name;
    }
}

TEST(Pop3ReplyReader, TheCopyOfARetrievedMailIsUnstuffed) {
    Pop3ReplyReader reader(Pop3Relay::Retrieve, 1 << 20);
    for (const char* line : {"+OK 40 octets", "Subject: dots", "", "..", "..leading", ".", "ignored"}) {
        if (reader.TakeLine(line)) break;
    }
    EXPECT_TRUE(reader.IsPositive());
    // The status line and the closing dot are not part of the copy. Of the stuffed lines, ".."
    // becomes "." and "..leading" becomes ".leading".
    EXPECT_EQ(reader.TakeMailCopy(), (Lines{"Subject: dots", "", ".", ".leading"}));
    EXPECT_EQ(reader.TakeMailCopy(), std::nullopt);  // handed out once
}

TEST(Pop3ReplyReader, AMailOverTheLimitIsReadWholeButNotCopied) {
    const Lines mail{"Subject: big", "", std::string(100, 'x')};
    // The limits lie on either side of the mail's 118 octets. With 100, the first two lines fit
    // with 16 octets and the third goes over, so the limit is crossed inside the mail.
    for (std::size_t limit : {std::size_t{100}, std::size_t{120}}) {
        Pop3ReplyReader reader(Pop3Relay::Retrieve, limit);
        reader.TakeLine("+OK");
        // Lines past the limit must still be taken as mail, or the reader would miss the dot that
        // ends the reply.
        for (const std::string& line : mail) EXPECT_FALSE(reader.TakeLine(line));
        EXPECT_TRUE(reader.TakeLine("."));
        // The mail is 14 + 2 + 102 = 118 octets with its line ends.
        if (limit < 118) {
            EXPECT_EQ(reader.TakeMailCopy(), std::nullopt) << limit;
        } else {
            EXPECT_EQ(reader.TakeMailCopy(), mail) << limit;
        }
    }
    // An error reply and a reply that never ended give no copy.
    Pop3ReplyReader refused(Pop3Relay::Retrieve, 1 << 20);
    refused.TakeLine("-ERR no such message");
    EXPECT_EQ(refused.TakeMailCopy(), std::nullopt);
    Pop3ReplyReader cut(Pop3Relay::Retrieve, 1 << 20);
    cut.TakeLine("+OK");
    cut.TakeLine("line");
    // Without the closing dot the mail may be incomplete, so the line already taken must not be
    // handed out.
    EXPECT_EQ(cut.TakeMailCopy(), std::nullopt);
}

}  // namespace
}  // namespace pennaro
