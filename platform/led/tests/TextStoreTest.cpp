// The text stores against a plain string under random edits, and the range
// checks of their operations.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/led/ChunkedArrayTextStore.h"
#include "platform/led/SimpleTextStore.h"

namespace pennaro::Led {
namespace {

std::u16string RandomText(std::mt19937& random, std::size_t maxLength) {
    static const char16_t kAlphabet[] = {u'a', u'b', u' ', u'\0', u'\n', u'日', u'本', 0xD83D, 0xDE00};
    std::uniform_int_distribution<std::size_t> length(0, maxLength);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kAlphabet) - 1);
    std::u16string text(length(random), u'x');
    for (char16_t& c : text) c = kAlphabet[pick(random)];
    return text;
}

struct StoreCase {
    const char* name;
    std::function<std::unique_ptr<TextStore>()> make;
};

class StoreModel : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreModel, RandomEditsKeepTheSameTextAsAPlainString) {
    std::mt19937 random(1234);
    for (int round = 0; round < 20; ++round) {
        std::unique_ptr<TextStore> store = GetParam().make();
        std::u16string model;
        for (int step = 0; step < 300; ++step) {
            std::uniform_int_distribution<std::size_t> at(0, model.size());
            std::size_t from = at(random);
            std::size_t to = at(random);
            if (from > to) std::swap(from, to);
            // Mostly short edits, sometimes long ones spanning chunks.
            const std::u16string text = RandomText(random, step % 17 == 0 ? 40 : 5);
            store->Replace(from, to, text);
            model.replace(from, to - from, text);
            ASSERT_EQ(store->GetLength(), model.size());
            std::uniform_int_distribution<std::size_t> at2(0, model.size());
            std::size_t a = at2(random);
            std::size_t b = at2(random);
            if (a > b) std::swap(a, b);
            ASSERT_EQ(store->GetText(a, b), model.substr(a, b - a)) << "round " << round << " step " << step;
        }
        ASSERT_EQ(store->GetAllText(), model);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreModel,
                         ::testing::Values(StoreCase{"Chunked1", [] { return std::make_unique<ChunkedArrayTextStore>(1); }},
                                           StoreCase{"Chunked3", [] { return std::make_unique<ChunkedArrayTextStore>(3); }},
                                           StoreCase{"Chunked16", [] { return std::make_unique<ChunkedArrayTextStore>(16); }},
                                           StoreCase{"ChunkedDefault", [] { return std::make_unique<ChunkedArrayTextStore>(); }},
                                           StoreCase{"Simple", [] { return std::make_unique<SimpleTextStore>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChunkedArrayTextStore, KeepsChunksWithinTheirSizeAndDropsEmptyOnes) {
    ChunkedArrayTextStore store(4);
    store.Replace(0, 0, u"0123456789");
    EXPECT_EQ(store.GetChunkCount(), 3u);  // 4 + 4 + 2
    store.Replace(2, 9, u"");
    EXPECT_EQ(store.GetAllText(), u"019");
    EXPECT_EQ(store.GetChunkCount(), 1u);
    store.Replace(0, 3, u"");
    EXPECT_EQ(store.GetChunkCount(), 0u);
    EXPECT_EQ(store.GetLength(), 0u);
}

TEST(TextStores, NulIsAnOrdinaryCharacter) {
    ChunkedArrayTextStore store(2);
    const std::u16string text(u"a\0b\0\0c", 6);
    store.Replace(0, 0, text);
    EXPECT_EQ(store.GetLength(), 6u);
    EXPECT_EQ(store.GetAllText(), text);
    store.Replace(1, 2, std::u16string(u"\0\0", 2));
    EXPECT_EQ(store.GetAllText(), std::u16string(u"a\0\0b\0\0c", 7));
}

TEST(TextStores, RangesOutsideTheTextAreRefusedAndChangeNothing) {
    SimpleTextStore simple;
    ChunkedArrayTextStore chunked(3);
    for (TextStore* store : {static_cast<TextStore*>(&simple), static_cast<TextStore*>(&chunked)}) {
        store->Replace(0, 0, u"abcde");
        EXPECT_THROW(store->Replace(3, 2, u"x"), std::out_of_range);
        EXPECT_THROW(store->Replace(4, 6, u"x"), std::out_of_range);
        EXPECT_THROW(store->GetText(2, 6), std::out_of_range);
        char16_t buffer[8];
        EXPECT_THROW(store->CopyOut(4, 2, buffer), std::out_of_range);
        EXPECT_EQ(store->GetAllText(), u"abcde");
        store->CopyOut(1, 3, buffer);
        EXPECT_EQ(std::u16string(buffer, 3), u"bcd");
    }
}

}  // namespace
}  // namespace pennaro::Led
