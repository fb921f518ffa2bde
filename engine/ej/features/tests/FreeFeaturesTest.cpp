/*
 * Checks how names of atom values get their ids: built-in names first, then new names as they are
 * met, also under concurrent use and when the 16-bit ids run out.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/ej/features/FreeFeatures.h"

namespace pennaro {
namespace {

TEST(FreeFeatures, BuiltInNamesThenNewNamesInOrderOfFirstUse) {
    FreeFeatures atoms({"aboard", "about", "x_times"});
    EXPECT_EQ(atoms.NameOf(0), "<<FreeFeaturesBadValue>>");
    EXPECT_EQ(atoms.IdOf("about"), 2);
    EXPECT_EQ(atoms.IdOf("x_times"), 3);
    EXPECT_EQ(atoms.IdOf("look_after"), 4);
    EXPECT_EQ(atoms.IdOf("come_up"), 5);
    EXPECT_EQ(atoms.IdOf("look_after"), 4);
    EXPECT_EQ(atoms.NameOf(5), "come_up");
    EXPECT_EQ(atoms.NameOf(6), "");
    EXPECT_EQ(atoms.NameOf(65535), "");
}

TEST(FreeFeatures, ConcurrentAdditionsGiveOneIdPerName) {
    FreeFeatures atoms({"about"});
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread appends to its own inner vector and the outer
    // one never moves.
    std::vector<std::vector<uint16_t>> ids(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) ids[t].push_back(atoms.IdOf("w" + std::to_string(i)));
        });
    for (auto& th : threads) th.join();
    // The bad value and "about" make 2; the 500 names count once although four threads added them.
    EXPECT_EQ(atoms.Size(), 2u + 500u);
    for (int t = 1; t < 4; ++t) EXPECT_EQ(ids[t], ids[0]);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(atoms.NameOf(ids[0][i]), "w" + std::to_string(i));
}

TEST(FreeFeatures, AFullTableGivesTheBadValueInsteadOfASharedId) {
    FreeFeatures atoms({});
    // Together with the bad value 0 this takes all 65536 ids. A new name then gets 0, while a name
    // already in the table is still found.
    for (int i = 1; i <= 65535; ++i) ASSERT_EQ(atoms.IdOf("n" + std::to_string(i)), i);
    EXPECT_EQ(atoms.IdOf("one_too_many"), 0);
    EXPECT_EQ(atoms.IdOf("n65535"), 65535);
}

}  // namespace
}  // namespace pennaro
