/*
 * Checks the class of a dictionary id both directly and through a word of a dictionary with that
 * id, so the two ways cannot drift apart.
 */
#include "engine/ej/morphology/DictionaryIds.h"

#include <gtest/gtest.h>

#include "LookupFixtures.h"
#include "engine/ej/lexicon/TemporaryDictionary.h"

namespace pennaro {
namespace {

TEST(DictionaryIdClassTest, ClassesOfFinePartsOfSpeech) {
    // The ids sit on both sides of each border, such as 99 and 100, 997 and 998, or 30000 and
    // 30001.
    const struct {
        std::int16_t id;
        int dictionaryClass;
    } rows[] = {{0, 0},     {1, 0},     {99, 0},    {100, 2},   {997, 2},   {998, 0},
                {9999, 0},  {10000, 1}, {30000, 1}, {30001, 0}, {30002, 3}, {30003, 4},
                {30004, 0}, {-5, 0}};
    for (const auto& row : rows) {
        Dictionary_EX dictionary = MakeTemporaryDictionary();
        dictionary.SetDictionaryId(row.id);
        EXPECT_EQ(ClassifyFinePOSId(AddWord(dictionary, "word")), row.dictionaryClass) << row.id;
        EXPECT_EQ(DictionaryIdClass(row.id), row.dictionaryClass) << row.id;
    }
}

}  // namespace
}  // namespace pennaro
