#include "servers/pop3proxy/Pop3Command.h"

#include <gtest/gtest.h>

namespace pennaro {
namespace {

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
