// Engine configurations over engines registered in the test's configuration
// and the locator served in this process.
#include "client/framework/engines/EngineConfigurations.h"

#include <gtest/gtest.h>

#include "client/framework/engines/TranslationEnginePrefs.h"
#include "client/framework/engines/tests/LocatorFixture.h"
#include "client/framework/engines/tests/ScriptedLocator.h"

namespace pennaro::testing {
namespace {

constexpr char kPair[] = "English to Japanese";

TEST(EngineConfigString, ParsesIntoPairNameAndVersion) {
    struct Case {
        const char* text;
        bool parses;
        const char* pair;
        const char* name;
        const char* version;
        bool latest;
    };
    const Case cases[] = {
        {"English to Japanese->Pennaro E to J::6.5", true, "English to Japanese", "Pennaro E to J",
         "6.5", false},
        {"English to Japanese->Pennaro E to J::**LATEST**", true, "English to Japanese",
         "Pennaro E to J", "**LATEST**", true},
        // Not trimmed: spaces belong to the names; the marker must be exact.
        {"A -> B :: **LATEST** ", true, "A ", " B ", " **LATEST** ", false},
        {"A->B::**latest**", true, "A", "B", "**latest**", false},
        {"A->::", true, "A", "", "", false},
        {"A->B", false, "", "", "", false},
        {"A::B", false, "", "", "", false},
        {"", false, "", "", "", false},
        // "::" before "->" leaves no engine name between them.
        {"A::B->C", false, "", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EngineConfiguration parsed;
        ASSERT_EQ(ParseEngineConfigString(c.text, parsed), c.parses);
        EXPECT_EQ(parsed.languagePair, c.pair);
        EXPECT_EQ(parsed.versionIndependentName, c.name);
        EXPECT_EQ(parsed.version, c.version);
        EXPECT_EQ(parsed.latest, c.latest);
    }
}

TEST(EngineConfigString, TheFirstParsingEntryWithTheExactPairIsFound) {
    const std::vector<std::string> list = {
        "English to Japanese Pennaro::6.5",     // no "->": never matches
        "English to Japanese->Pennaro 6.5",     // no "::"
        "english to japanese->Lower::1.0",      // the pair compares exactly
        "English to Japanese->First::1.0",
        "English to Japanese->Second::2.0",
    };
    EXPECT_EQ(FindEngineConfiguration(list, kPair), 3);
    EXPECT_EQ(GetEngineConfiguration(list, kPair), "English to Japanese->First::1.0");
    EXPECT_EQ(FindEngineConfiguration(list, "Japanese to English"), -1);
    EXPECT_EQ(GetEngineConfiguration(list, "Japanese to English"), "");
    EXPECT_EQ(FindEngineConfiguration({}, kPair), -1);
}

class EngineConfigurations : public LocatorFixture {};

TEST_F(EngineConfigurations, ValuesAreReadInOrderUpToTheFirstMissingIndex) {
    EXPECT_TRUE(LoadEngineConfigurations().empty());
    WriteConfiguration(0, "A->B::1");
    WriteConfiguration(2, "C->D::2");
    EXPECT_EQ(LoadEngineConfigurations(), (std::vector<std::string>{"A->B::1"}));
    WriteConfiguration(1, "");
    EXPECT_EQ(LoadEngineConfigurations(), (std::vector<std::string>{"A->B::1", "", "C->D::2"}));
}

std::string FullNameOf(const EngineSpecificationRef& specification) {
    return specification.IsEmpty() ? std::string("<empty>") : specification.GetFullNameA();
}

// The locator names every engine of a direct pair after the pair.
constexpr char kEtoJ[] = "Pennaro V6 E to J Translation Engine";
constexpr char kJtoE[] = "Pennaro V6 J to E Translation Engine";

std::string Versioned(const char* name, const char* version) {
    return std::string(name) + " " + version;
}
std::string Configuration(const char* pair, const char* name, const char* version) {
    return std::string(pair) + "->" + name + "::" + version;
}

void ClearConfigurations() {
    TranslationEnginePrefsFile prefs;
    for (const std::string& name : prefs.GetValueNames()) prefs.DeleteValue(name.c_str());
}

TEST_F(EngineConfigurations, AConfigurationChoosesTheEngineForItsPair) {
    RegisterEngine(Versioned(kEtoJ, "5.1"), "English", "Japanese");
    RegisterEngine(Versioned(kEtoJ, "10.0"), "English", "Japanese");
    RegisterEngine(Versioned(kEtoJ, "6.0"), "English", "Japanese");
    RegisterEngine(Versioned(kJtoE, "1.0"), "Japanese", "English");

    const std::string latest = Configuration(kPair, kEtoJ, "**LATEST**");
    const std::string missing = Configuration(kPair, kEtoJ, "9.9");
    struct Case {
        const char* label;
        std::vector<std::string> configurations;  // EngineConfig_0, 1, ...
        const char* pair;
        std::string expected;
    };
    const Case cases[] = {
        {"latest: the locator's preferred version", {latest}, kPair, Versioned(kEtoJ, "10.0")},
        {"a version not registered", {missing}, kPair, "<empty>"},
        {"the lower index wins (latest first)", {latest, missing}, kPair, Versioned(kEtoJ, "10.0")},
        {"the lower index wins (missing first)", {missing, latest}, kPair, "<empty>"},
        {"an entry without '->' is passed over",
         {std::string(kPair) + " " + kEtoJ + "::9.9", latest}, kPair, Versioned(kEtoJ, "10.0")},
        {"an entry without '::' is passed over",
         {std::string(kPair) + "->" + kEtoJ + " 9.9", latest}, kPair, Versioned(kEtoJ, "10.0")},
        {"a lower-case pair does not match: the listed engine, latest",
         {Configuration("english to japanese", kEtoJ, "9.9")}, kPair, Versioned(kEtoJ, "10.0")},
        {"no configuration: the listed engine, latest", {}, kPair, Versioned(kEtoJ, "10.0")},
        {"a configuration for another pair only", {Configuration("Japanese to English", kJtoE, "9.9")},
         kPair, Versioned(kEtoJ, "10.0")},
        {"the other pair", {latest}, "Japanese to English", Versioned(kJtoE, "1.0")},
        {"no engine for the pair", {}, "English to Korean", "<empty>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ClearConfigurations();
        for (unsigned i = 0; i < c.configurations.size(); ++i) WriteConfiguration(i, c.configurations[i]);
        EXPECT_EQ(FullNameOf(FindEngineForConfiguration(c.pair)), c.expected);
    }
}

TEST_F(EngineConfigurations, ANamedVersionIsTakenOnlyWhenThatVersionIsRegistered) {
    RegisterEngine(Versioned(kEtoJ, "6.0"), "English", "Japanese");
    WriteConfiguration(0, Configuration(kPair, kEtoJ, "6.0"));
    EXPECT_EQ(FullNameOf(FindEngineForConfiguration(kPair)), Versioned(kEtoJ, "6.0"));
    WriteConfiguration(0, Configuration(kPair, kEtoJ, "6.5"));
    EXPECT_EQ(FullNameOf(FindEngineForConfiguration(kPair)), "<empty>");
    WriteConfiguration(0, Configuration(kPair, kEtoJ, "6.0 "));
    EXPECT_EQ(FullNameOf(FindEngineForConfiguration(kPair)), "<empty>");
}

TEST_F(EngineConfigurations, LatestOfAnEngineNoLongerRegisteredIsThrown) {
    RegisterEngine(Versioned(kEtoJ, "6.5"), "English", "Japanese");
    WriteConfiguration(0, Configuration(kPair, "Removed Engine", "**LATEST**"));
    try {
        FindEngineForConfiguration(kPair);
        ADD_FAILURE() << "nothing thrown";
    } catch (long hr) {
        EXPECT_EQ(hr, E_INVALIDARG);
    }
}

TEST_F(EngineConfigurations, LatestForAPairIgnoresConfigurationsAndFallsBackToTheFirstPair) {
    RegisterEngine(Versioned(kJtoE, "1.0"), "Japanese", "English");
    RegisterEngine(Versioned(kJtoE, "2.0"), "Japanese", "English");
    RegisterEngine(Versioned(kEtoJ, "6.5"), "English", "Japanese");
    WriteConfiguration(0, Configuration("Japanese to English", kJtoE, "1.0"));
    EXPECT_EQ(FullNameOf(FindLatestEngineForLanguagePair("Japanese to English")), Versioned(kJtoE, "2.0"));
    // An unknown pair: the first pair the locator lists (sorted).
    EXPECT_EQ(FullNameOf(FindLatestEngineForLanguagePair("Klingon to English")), Versioned(kEtoJ, "6.5"));
    EXPECT_EQ(FullNameOf(FindLatestEngineForLanguagePair("")), Versioned(kEtoJ, "6.5"));
}

// Two engines for one pair, and several versions answered for one name:
// what the rules ask of any locator, shown with a scripted one.
TEST_F(EngineConfigurations, TheFirstListedNameAndTheFirstExactVersionWin) {
    RevokeLocator();
    ScriptedLocator script;
    script.names = {"Second Engine", "First Engine"};
    script.latest = {{"Second Engine", "Second Engine 3.0"}, {"First Engine", "First Engine 1.0"}};
    script.versions = {{"Second Engine 2.0", "2.0"}, {"Second Engine 2.0b", "2.0"},
                       {"Second Engine 3.0", "3.0"}};
    const RegisteredScriptedLocator registered(script);

    EXPECT_EQ(FullNameOf(FindEngineForConfiguration(kPair)), "Second Engine 3.0");
    EXPECT_EQ(script.asked, (std::vector<std::string>{"names English to Japanese", "latest Second Engine"}));
    script.asked.clear();
    WriteConfiguration(0, Configuration(kPair, "Second Engine", "2.0"));
    EXPECT_EQ(FullNameOf(FindEngineForConfiguration(kPair)), "Second Engine 2.0");
    EXPECT_EQ(script.asked, (std::vector<std::string>{"versions Second Engine"}));
    WriteConfiguration(0, Configuration(kPair, "Second Engine", "4.0"));
    EXPECT_EQ(FullNameOf(FindEngineForConfiguration(kPair)), "<empty>");
    // Every lookup made its own locator and let it go.
    EXPECT_EQ(script.created, 3);
    EXPECT_EQ(script.live, 0);
}

TEST_F(EngineConfigurations, WithoutAnyEngineLatestForAPairThrowsNoInterface) {
    EXPECT_EQ(FullNameOf(FindEngineForConfiguration(kPair)), "<empty>");
    try {
        FindLatestEngineForLanguagePair(kPair);
        ADD_FAILURE() << "nothing thrown";
    } catch (long hr) {
        EXPECT_EQ(hr, E_NOINTERFACE);
    }
}

TEST_F(EngineConfigurations, AMissingLocatorIsACreationError) {
    RevokeLocator();
    RegisterEngine(Versioned(kEtoJ, "6.5"), "English", "Japanese");
    EXPECT_THROW(FindEngineForConfiguration(kPair), TranslationEngineLocatorCreationError);
    EXPECT_THROW(FindLatestEngineForLanguagePair(kPair), TranslationEngineLocatorCreationError);
    EXPECT_THROW(EngineLocatorRef(), TranslationEngineLocatorCreationError);
}

}  // namespace
}  // namespace pennaro::testing
