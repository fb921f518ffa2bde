#include "servers/pop3proxy/Pop3Command.h"

#include <gtest/gtest.h>

namespace pennaro {
namespace {

TEST(Pop3Command, MessageNumbersAndTopArguments) {
    const struct {
        const char* argument;
        std::int64_t number;
    } numbers[] = {
        {"3", 3}, {"  12 x", 12}, {"\t7", 7}, {"x", 0}, {"", 0}, {"-1", 0}, {"0", 0},
        {"99999999999999999999", kNoMessage}, {"4abc", 4},
    };
    for (const auto& row : numbers) EXPECT_EQ(Pop3MessageNumber(row.argument), row.number) << row.argument;

    const struct {
        const char* argument;
        bool valid;
        std::int64_t message;
        std::int32_t lines;
    } tops[] = {
        {"1 10", true, 1, 10},      {"  2   0 extra", true, 2, 0}, {"1", false, 0, 0},
        {"1 -1", false, 0, 0},      {"a 1", false, 0, 0},          {"1 2x", false, 0, 0},
        {"1 99999999999", true, 1, INT32_MAX}, {"", false, 0, 0},
    };
    for (const auto& row : tops) {
        const auto top = ParsePop3Top(row.argument);
        ASSERT_EQ(top.has_value(), row.valid) << row.argument;
        if (!top) continue;
        EXPECT_EQ(top->message, row.message) << row.argument;
        EXPECT_EQ(top->lines, row.lines) << row.argument;
    }
}

TEST(Pop3Command, WordAndArgument) {
    const struct {
        const char* line;
        const char* word;
        bool hasArgument;
    } cases[] = {
        {"LIST 3", "LIST", true},
        {"LIST", "LIST", false},
        // Only text after the blank is an argument: "LIST " asks for the
        // whole list, as "LIST" does.
        {"LIST ", "LIST", false},
        {"UIDL  \t ", "UIDL", false},
        {"uidl 1", "uidl", true},
        {"TOP 1 10", "TOP", true},
        {"STAT", "STAT", false},
        {"", "", false},
        {" LIST", "", true},
    };
    for (const auto& c : cases) {
        const Pop3Command command = ParsePop3Command(c.line);
        EXPECT_EQ(command.word, c.word) << '"' << c.line << '"';
        EXPECT_EQ(command.hasArgument, c.hasArgument) << '"' << c.line << '"';
        const std::string line = c.line;
        const std::size_t blank = line.find(' ');
        EXPECT_EQ(command.argument, blank == std::string::npos ? "" : line.substr(blank + 1));
    }
}

TEST(Pop3Command, RelayTable) {
    const struct {
        const char* line;
        Pop3Relay relay;
    } cases[] = {
        {"STAT", Pop3Relay::SingleLine},      {"rset", Pop3Relay::SingleLine},
        {"NOOP", Pop3Relay::SingleLine},      {"DELE 1", Pop3Relay::SingleLine},
        {"LIST 3", Pop3Relay::SingleLine},    {"UIDL 3", Pop3Relay::SingleLine},
        {"LIST", Pop3Relay::MultiLine},       {"LIST ", Pop3Relay::MultiLine},
        {"UIDL", Pop3Relay::MultiLine},       {"UIDL ", Pop3Relay::MultiLine},
        {"TOP 1 0", Pop3Relay::MultiLine},    {"RETR 1", Pop3Relay::Retrieve},
        {"Retr 2", Pop3Relay::Retrieve},      {"USER a", Pop3Relay::NotRelayed},
        {"PASS b", Pop3Relay::NotRelayed},    {"QUIT", Pop3Relay::NotRelayed},
        {"APOP a b", Pop3Relay::NotRelayed},  {"CAPA", Pop3Relay::NotRelayed},
        {"LISTX", Pop3Relay::NotRelayed},     {"", Pop3Relay::NotRelayed},
    };
    for (const auto& c : cases) EXPECT_EQ(RelayOf(ParsePop3Command(c.line)), c.relay) << '"' << c.line << '"';
}

}  // namespace
}  // namespace pennaro
