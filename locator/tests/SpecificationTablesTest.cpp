// The locator's specification objects, and creating an engine with a
// time-out on the tick clock.
#include "locator/TranslationEngineSpecification.h"

#include <gtest/gtest.h>

#include <thread>

#include "locator/DispatchCalls.h"
#include "locator/ObjectCreation.h"
#include "locator/tests/LocatorTestObjects.h"
#include "platform/com/Guid.h"
#include "platform/sync/TickCount.h"
#include "platform/sync/Wait.h"

namespace pennaro::locator {
namespace {

constexpr DWORD kBound = 30000;
constexpr CLSID kPlainClass = MakeGuid("{5A0B6C2D-1E3F-4A5B-8C7D-9E0F1A2B3C40}");
constexpr CLSID kSlowClass = MakeGuid("{5A0B6C2D-1E3F-4A5B-8C7D-9E0F1A2B3C41}");

class SpecificationTables : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        testing::RegisterLocatorTypeLibrary();
    }
    void TearDown() override { CoUninitialize(); }

    // Builds a specification straight from an entry, so these tests need neither an engine key nor
    // a locator.
    static ComPtr<TranslationEngineSpecification> Make(const EngineRegistryEntry& entry) {
        ComPtr<TranslationEngineSpecification> spec;
        EXPECT_EQ(CreateEngineSpecification(entry, spec), S_OK);
        return spec;
    }
    // Reads by dispatch id through IDispatch, the way a late-bound client does, and reports the id
    // when a read fails.
    static std::u16string Property(TranslationEngineSpecification* spec, DISPID id) {
        Bstr value;
        EXPECT_EQ(GetTextProperty(static_cast<ITranslationEngineSpecification*>(spec), id, value),
                  S_OK)
            << "dispid " << id;
        return std::u16string(value.View());
    }
};

TEST_F(SpecificationTables, EveryPropertyComesFromTheEntry) {
    // The values are given by position and must follow the field order of EngineRegistryEntry.
    // Each text is different, so two properties that were mixed up would show.
    const EngineRegistryEntry entry{false,
                                    "Pennaro V6 J to E Translation Engine 6.5",
                                    "Japanese",
                                    "English",
                                    "JeEngineServer.TranslationEngine.1",
                                    "Prefs.Editor",
                                    "Dictionary.Browser",
                                    "User.Dictionary.Editor",
                                    "Tma.Editor",
                                    "Fuzzy.Editor"};
    const auto spec = Make(entry);
    // Ids 0x66 to 0x68 are derived from the full name: the name without its last word, the first
    // two words joined as PennaroV6, and the last word, 6.5. Id 0x6a joins the two languages; the
    // rest repeat the entry.
    const std::pair<DISPID, std::u16string> table[] = {
        {0x65, u"Pennaro V6 J to E Translation Engine 6.5"},
        {0x66, u"Pennaro V6 J to E Translation Engine"},
        {0x67, u"PennaroV6"},
        {0x68, u"6.5"},
        {0x6a, u"Japanese to English"},
        {0x6b, u"Japanese"},
        {0x6c, u"English"},
        {0x6f, u"JeEngineServer.TranslationEngine.1"},
        {0x70, u"Prefs.Editor"},
        {0x71, u"Dictionary.Browser"},
        {0x72, u"User.Dictionary.Editor"},
        {0x73, u"Tma.Editor"},
        {0x74, u"Fuzzy.Editor"},
    };
    for (const auto& [id, expected] : table) EXPECT_EQ(Property(spec.Get(), id), expected);
}

// The English default applies to languages only. A ProgID that is missing from the entry must read
// as empty text, not as an error.
TEST_F(SpecificationTables, EmptyLanguagesReadEnglishAndEmptyProgIdsStayEmpty) {
    const auto spec = Make(testing::Entry("Plain 1.0", "", "", "P.1"));
    EXPECT_EQ(Property(spec.Get(), 0x6a), u"English to English");
    EXPECT_EQ(Property(spec.Get(), 0x6b), u"English");
    EXPECT_EQ(Property(spec.Get(), 0x6c), u"English");
    EXPECT_EQ(Property(spec.Get(), 0x70), u"");
    EXPECT_EQ(Property(spec.Get(), 0x74), u"");
}

TEST_F(SpecificationTables, AnEngineThatCannotBeLookedUpFailsAtOnce) {
    // The tick clock never moves: a wait for a worker would never end.
    ManualTickClock clock;
    ScopedTickClock useClock(clock);
    for (const char* progId : {"", "Not.Registered.1"}) {
        CLSID unused{};
        const std::u16string wide(progId, progId + std::char_traits<char>::length(progId));
        // The expected result is whatever the system's own lookup answers for this ProgID, so the
        // test also checks that the specification passes that code on unchanged.
        const HRESULT lookup = CLSIDFromProgID(wide.c_str(), &unused);
        ASSERT_TRUE(FAILED(lookup));
        const auto spec = Make(testing::Entry("Engine 1.0", "", "", progId));
        ComPtr<IDispatch> engine;
        EXPECT_EQ(spec->GetRemoteTranslationEngine(&engine), lookup) << progId;
        EXPECT_FALSE(engine);
        Bstr info;
        // The detailed version comes from an engine made for the question, so it fails with the
        // same code.
        EXPECT_EQ(spec->get_DetailedVersionInfo(&info), lookup);
    }
}

TEST_F(SpecificationTables, EveryCallMakesAnotherEngine) {
    testing::RegisteredTestClass plain(u"Test.Plain.1", kPlainClass,
                                       [] { return new testing::PlainEngine(); });
    ASSERT_EQ(plain.Registered(), S_OK);
    // The counter is shared by the whole program, so the checks compare with its value at this
    // point rather than with zero.
    const int before = testing::PlainEngine::live;
    const auto spec = Make(testing::Entry("Engine 1.0", "", "", "Test.Plain.1"));
    ComPtr<IDispatch> first;
    ComPtr<IDispatch> second;
    ASSERT_EQ(spec->GetRemoteTranslationEngine(&first), S_OK);
    ASSERT_EQ(spec->GetRemoteTranslationEngine(&second), S_OK);
    EXPECT_NE(first.Get(), second.Get());
    EXPECT_EQ(testing::PlainEngine::live, before + 2);
    first.Reset();
    second.Reset();
    // Back at the starting count, which shows that the specification keeps no reference to the
    // engines it hands out.
    EXPECT_EQ(testing::PlainEngine::live, before);

    // An engine without its own specification answers no detailed version.
    Bstr info(u"stale");
    EXPECT_EQ(spec->get_DetailedVersionInfo(&info), S_OK);
    EXPECT_TRUE(info.IsNull());
    // The engine created to answer the question has already been released.
    EXPECT_EQ(testing::PlainEngine::live, before);
}

TEST_F(SpecificationTables, AnEngineThatDoesNotStartInTimeGivesServerExecFailure) {
    ManualTickClock clock(5000);
    ScopedTickClock useClock(clock);
    testing::StalledCreation stalled;
    testing::RegisteredTestClass slow(u"Test.Slow.1", kSlowClass, stalled.Maker());
    ASSERT_EQ(slow.Registered(), S_OK);
    const auto spec = Make(testing::Entry("Engine 1.0", "", "", "Test.Slow.1"));

    // Starts as success, so the failure checked below can only have come from the call.
    HRESULT answered = S_OK;
    ComPtr<IDispatch> engine;
    // The call waits on the manual clock, which this thread must advance, so it runs on a second
    // thread that initializes COM for itself.
    std::thread caller([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        answered = spec->GetRemoteTranslationEngine(&engine);
        CoUninitialize();
    });
    // Creation must be under way before the clock moves; otherwise the advance could come before
    // the wait it is meant to end.
    ASSERT_EQ(WaitForSingleObject(stalled.Entered(), kBound), WAIT_OBJECT_0);
    clock.Advance(kCreationTimeOutMs);
    caller.join();
    // Asked directly, a specification reports the time-out to its caller, whereas the locator's
    // list merely passes over such an engine.
    EXPECT_EQ(answered, CO_E_SERVER_EXEC_FAILURE);
    EXPECT_FALSE(engine);
    // The worker finishes later on its own and lets go of what it made.
    stalled.LetGo();
    // Also keeps stalled alive until the worker has finished with its events.
    EXPECT_EQ(WaitForSingleObject(stalled.Released(), kBound), WAIT_OBJECT_0);
}

}  // namespace
}  // namespace pennaro::locator
