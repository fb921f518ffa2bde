#include "platform/sync/UseCountedResource.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/sync/CriticalSection.h"

namespace pennaro {
namespace {

struct Tracked {
    static inline int constructed = 0;
    static inline int destroyed = 0;
    Tracked() { ++constructed; }
    ~Tracked() { ++destroyed; }
    CriticalSection section;
};

// Built before any dynamic initialisation, so a registrar of any module may
// come first.
constinit UseCountedResource<Tracked> resource;

// As a module of the engine registers: a static registrar, built during static
// initialisation in whatever order the program's modules come.
constinit UseCountedResource<CriticalSection> moduleLock;
UseRegistrar<CriticalSection> moduleRegistrar(moduleLock);

TEST(UseCountedResourceStatic, StaticRegistrarMakesTheResourceBeforeAnyTestRuns) {
    ASSERT_TRUE(moduleLock.IsPresent());
    EXPECT_EQ(moduleLock.Users(), 1);
    CriticalSectionHolder hold(moduleLock.Get());
}

class UseCountedResourceTest : public ::testing::Test {
protected:
    void SetUp() override { Tracked::constructed = Tracked::destroyed = 0; }
};

TEST_F(UseCountedResourceTest, FirstRegistrarCreatesLaterOnesFindIt) {
    EXPECT_FALSE(resource.IsPresent());
    std::optional<UseRegistrar<Tracked>> first(std::in_place, resource);
    EXPECT_TRUE(resource.IsPresent());
    EXPECT_EQ(Tracked::constructed, 1);
    Tracked* created = &resource.Get();
    std::optional<UseRegistrar<Tracked>> second(std::in_place, resource);
    EXPECT_EQ(Tracked::constructed, 1);
    EXPECT_EQ(&resource.Get(), created);
    first.reset();
    second.reset();
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_FALSE(resource.IsPresent());
}

TEST_F(UseCountedResourceTest, CreatedOnceDeletedOnceWhateverTheOrderOfRemoval) {
    for (bool removeFirstFirst : {true, false}) {
        Tracked::constructed = Tracked::destroyed = 0;
        std::optional<UseRegistrar<Tracked>> registrars[5];
        for (auto& r : registrars) r.emplace(resource);
        EXPECT_EQ(resource.Users(), 5);
        for (int i = 0; i < 4; ++i) {
            registrars[removeFirstFirst ? i : 4 - i].reset();
            // A registrar gone while others remain leaves the lock usable.
            ASSERT_TRUE(resource.IsPresent());
            CriticalSectionHolder hold(resource.Get().section);
        }
        EXPECT_EQ(Tracked::destroyed, 0);
        for (auto& r : registrars) r.reset();
        EXPECT_EQ(Tracked::constructed, 1);
        EXPECT_EQ(Tracked::destroyed, 1);
    }
}

TEST_F(UseCountedResourceTest, UnbalancedRemovalDeletesNothingTwice) {
    resource.AddUser();
    resource.RemoveUser();
    resource.RemoveUser();
    EXPECT_EQ(Tracked::destroyed, 1);
    EXPECT_EQ(resource.Users(), 0);
}

}  // namespace
}  // namespace pennaro
