/*
 * Feeds TranslateWithRetry a scripted callback and checks how often it is called and which
 * settings each call sees. A row lists its answers in call order; the callback notes the options
 * at that moment, then returns or throws the answer. The rows expect one second attempt from limit
 * 0 and none from 49, with exceptions counting as a failed attempt, and the options must come back
 * as they were.
 */
#include <gtest/gtest.h>

#include <new>

#include "engine/ej/core/TranslatorOptions.h"
#include "engine/ej/entry/TranslateWithRetry.h"
#include "engine/ej/features/HitLimitException.h"

namespace pennaro {
namespace {

enum Answer { Yes, No, HitLimit, NoMemory };

struct Seen {
    std::uint16_t limit;
    std::uint8_t fallback;
    friend bool operator==(const Seen&, const Seen&) = default;
};

TEST(TranslateWithRetryTest, RetriesOnceWithTheLimit25OnlyFromLimit0) {
    const struct {
        std::uint16_t limit;
        std::vector<Answer> answers;
        bool result;
        std::vector<Seen> seen;
    } rows[] = {
        {0, {Yes}, true, {{0, 0}}},
        {0, {No, Yes}, true, {{0, 0}, {25, 1}}},
        {0, {No, No}, false, {{0, 0}, {25, 1}}},
        {0, {HitLimit, Yes}, true, {{0, 0}, {25, 1}}},
        {0, {NoMemory, HitLimit}, false, {{0, 0}, {25, 1}}},
        {49, {No}, false, {{49, 1}}},
        {49, {HitLimit}, false, {{49, 1}}},
        {49, {Yes}, true, {{49, 1}}},
    };
    for (const auto& row : rows) {
        TranslatorOptions options;
        options.searchLevel = row.limit;
        options.fallbackAllowed = 1;
        std::vector<Seen> seen;
        const bool result = TranslateWithRetry(options, [&] {
            // Noted before the answer is given, so an attempt that ends in an exception is counted
            // too; size() - 1 is then that attempt's index.
            seen.push_back({options.searchLevel, options.fallbackAllowed});
            switch (row.answers.at(seen.size() - 1)) {
                case Yes: return true;
                case No: return false;
                case HitLimit: throw HitLimitException();
                case NoMemory: throw std::bad_alloc();
            }
            return false;
        });
        EXPECT_EQ(result, row.result) << row.limit;
        EXPECT_EQ(seen, row.seen) << row.limit;
        EXPECT_EQ(options.searchLevel, row.limit);
        EXPECT_EQ(options.fallbackAllowed, 1);
    }
}

}  // namespace
}  // namespace pennaro
