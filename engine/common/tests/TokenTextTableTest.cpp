#include <gtest/gtest.h>

#include <string>

#include "engine/common/StandardTokenTypes.h"
#include "engine/common/StringBlockPool.h"
#include "engine/common/TokenTextTable.h"

namespace pennaro {
namespace {

TEST(TokenTextTableTest, FindsTextsBySerialNumber) {
    TokenTextTable table;
    table.Put(MakeTokenId(5, TokenType::Word), u"hello");
    const char16_t* text = nullptr;
    // Any type with the same serial number finds the text.
    ASSERT_TRUE(table.Find(MakeTokenId(5, TokenType::Number), &text));
    EXPECT_EQ(std::u16string(text), u"hello");
    EXPECT_FALSE(table.Find(MakeTokenId(6, TokenType::Word), &text));
    EXPECT_EQ(text, nullptr);
}

TEST(TokenTextTableTest, EmptyTextIsStored) {
    TokenTextTable table;
    const TokenId id = MakeTokenId(1, TokenType::Word);
    table.Put(id, u"");
    const char16_t* text = nullptr;
    ASSERT_TRUE(table.Find(id, &text));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], u'\0');
    std::size_t length = 99;
    EXPECT_TRUE(table.GetText(id, &length));
    EXPECT_EQ(length, 0u);
}

TEST(TokenTextTableTest, SecondPutReplacesTheFirst) {
    TokenTextTable table;
    const TokenId id = MakeTokenId(7, TokenType::Word);
    table.Put(id, u"first");
    const char16_t* first = nullptr;
    table.Find(id, &first);
    table.Put(id, u"second");
    EXPECT_EQ(table.TextOf(id), u"second");
    // The earlier pointer still points at its own characters.
    EXPECT_EQ(std::u16string(first), u"first");
}

TEST(TokenTextTableTest, GetTextCompareAndErase) {
    TokenTextTable table;
    const TokenId id = MakeTokenId(3, TokenType::Word);
    table.Put(id, u"abc");
    std::size_t length = 0;
    EXPECT_TRUE(table.GetText(id, &length));
    EXPECT_EQ(length, 3u);
    EXPECT_TRUE(table.GetText(id, nullptr));
    bool equal = false;
    EXPECT_TRUE(table.Compare(id, u"abc", &equal));
    EXPECT_TRUE(equal);
    EXPECT_TRUE(table.Compare(id, u"ab", &equal));
    EXPECT_FALSE(equal);
    table.Erase(3);
    EXPECT_FALSE(table.GetText(id, &length));
    EXPECT_FALSE(table.Compare(id, u"abc", &equal));
}

TEST(TokenTextTableTest, LengthStopsAtAnEmbeddedZero) {
    TokenTextTable table;
    const TokenId id = MakeTokenId(2, TokenType::Word);
    const char16_t text[] = {u'a', u'\0', u'b'};
    table.Put(id, text, 3);
    std::size_t length = 0;
    table.GetText(id, &length);
    EXPECT_EQ(length, 1u);
}

TEST(StringBlockPoolTest, CarvesBlocksFirstFit) {
    struct Row {
        std::size_t request;
        std::vector<std::size_t> blocks;
        std::vector<std::size_t> spans;
    };
    // Requests of length + 1 characters, as the text table makes them.
    const Row rows[] = {
        {16381, {16384}, {3}},   // a 16380-character text leaves 3
        {16382, {16382}, {}},    // a 16381-character text gets its own block
        {16383, {16383}, {}},
        {10, {16384}, {16374}},
        {100000, {100000}, {}},
    };
    for (const auto& row : rows) {
        StringBlockPool pool;
        pool.Allocate(row.request);
        EXPECT_EQ(pool.BlockSizes(), row.blocks) << row.request;
        std::vector<std::size_t> spans;
        for (const auto& span : pool.FreeSpans()) spans.push_back(span.length);
        EXPECT_EQ(spans, row.spans) << row.request;
    }
}

TEST(StringBlockPoolTest, DropsRemnantsOfTwoOrLess) {
    for (std::size_t left : {1u, 2u, 3u}) {
        StringBlockPool pool;
        char16_t* first = pool.Allocate(16384 - 10);
        char16_t* second = pool.Allocate(10 - left);
        EXPECT_EQ(second, first + (16384 - 10));
        EXPECT_EQ(pool.FreeSpans().size(), left <= 2 ? 0u : 1u) << left;
        EXPECT_EQ(pool.BlockSizes().size(), 1u);
    }
}

TEST(StringBlockPoolTest, LaterRequestsUseTheFirstSpanThatFits) {
    StringBlockPool pool;
    char16_t* a = pool.Allocate(16000);  // span of 384 left in block 1
    char16_t* b = pool.Allocate(1000);   // does not fit: block 2, span of 15384
    char16_t* c = pool.Allocate(300);    // fits the first span
    EXPECT_EQ(c, a + 16000);
    EXPECT_EQ(pool.BlockSizes().size(), 2u);
    char16_t* d = pool.Allocate(200);  // 84 left in the first span: the second span serves
    EXPECT_EQ(d, b + 1000);
    pool.Clear();
    EXPECT_TRUE(pool.BlockSizes().empty());
    EXPECT_TRUE(pool.FreeSpans().empty());
}

TEST(TokenTextTableTest, TextsSurviveManyPuts) {
    TokenTextTable table;
    for (std::uint32_t serial = 1; serial <= 5000; ++serial) {
        table.Put(MakeTokenId(serial, TokenType::Word), u"w" + std::u16string(serial % 13, u'x'));
    }
    for (std::uint32_t serial = 1; serial <= 5000; ++serial) {
        EXPECT_EQ(table.TextOf(MakeTokenId(serial, TokenType::Word)).size(), 1 + serial % 13);
    }
}

}  // namespace
}  // namespace pennaro

#include <set>
#include <thread>

#include "engine/common/TokenIdAllocator.h"

namespace pennaro {
namespace {

TEST(TokenTextTableTest, StagesOnSeveralThreadsShareIdsAndTexts) {
    TokenIdAllocator allocator;
    TokenTextTable table;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::vector<std::vector<TokenId>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const TokenId id = allocator.NewToken(TokenType::Word);
                table.Put(id, std::u16string(1 + i % 5, static_cast<char16_t>(u'a' + t)));
                made[t].push_back(id);
                std::size_t length = 0;
                table.GetText(made[t][i / 2], &length);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<TokenId> all;
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kPerThread; ++i) {
            all.insert(made[t][i]);
            EXPECT_EQ(table.TextOf(made[t][i]),
                      std::u16string(1 + i % 5, static_cast<char16_t>(u'a' + t)));
        }
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
    EXPECT_EQ(allocator.LastSerial(), static_cast<std::uint32_t>(kThreads * kPerThread));
}

}  // namespace
}  // namespace pennaro
