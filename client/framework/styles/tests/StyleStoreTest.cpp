// The style store in the test's registry, and the preferences an engine
// gets for a style, over fake preference objects.
#include <gtest/gtest.h>

#include "client/framework/engines/TranslationEnginePrefs.h"
#include "client/framework/styles/DictionaryValidation.h"
#include "client/framework/styles/StylePreferences.h"
#include "client/framework/styles/StyleStore.h"
#include "client/framework/styles/tests/FakeEngineObjects.h"

namespace pennaro::testing {
namespace {

constexpr const char* kEngine = "Pennaro V6 E to J Translation Engine 6.5";

// The shared engine settings key, open for a test.
class SharedKey {
  public:
    SharedKey() : key_(file_.OpenKey()) {}
    ~SharedKey() {
        if (key_ != nullptr) file_.CloseKey(key_);
    }
    HKEY Get() const { return key_; }

  private:
    TranslationEnginePrefsFile file_;
    HKEY key_;
};

void WriteBinary(const std::string& engine, const char* name, const std::string& bytes) {
    const SharedKey shared;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(shared.Get(), engine.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

TEST(StyleStore, ListsTheDefaultFirstThenTheNamesInByteOrder) {
    WriteBinary(kEngine, "b", "x");
    WriteBinary(kEngine, "A", "x");
    WriteBinary(kEngine, "", "x");
    const SharedKey shared;
    EXPECT_EQ(ListStoredStyles(shared.Get(), kEngine), (std::vector<std::string>{"", "A", "b"}));
    // An engine without a key has the default style alone; no key, nothing.
    EXPECT_EQ(ListStoredStyles(shared.Get(), "Another Engine 1.0"), (std::vector<std::string>{""}));
    EXPECT_TRUE(ListStoredStyles(nullptr, kEngine).empty());
}

TEST(StyleStore, AStoredStyleLoadsIntoAnotherSetAndCanBeDeleted) {
    const SharedKey shared;
    const auto saved =
        FakePreferences::Make({{u"Dictionary_0", u"tech.dic"}, {u"Politeness", u"2"}});
    StoreStyle(saved.Get(), shared.Get(), kEngine, "Letters");
    EXPECT_EQ(ListStoredStyles(shared.Get(), kEngine), (std::vector<std::string>{"", "Letters"}));

    const auto loaded = FakePreferences::Make({{u"Politeness", u"0"}, {u"Extra", u"1"}});
    LoadStoredStyle(loaded.Get(), shared.Get(), kEngine, "Letters");
    EXPECT_EQ(FakePreferences::Of(loaded.Get())->Values(),
              FakePreferences::Of(saved.Get())->Values());

    DeleteStoredStyle(shared.Get(), kEngine, "Letters");
    DeleteStoredStyle(shared.Get(), kEngine, "Letters");  // nothing left: silent
    EXPECT_EQ(ListStoredStyles(shared.Get(), kEngine), (std::vector<std::string>{""}));
}

TEST(StyleStore, AMissingStyleOrEngineKeyLeavesThePreferencesAsTheyWere) {
    WriteBinary(kEngine, "Other", "x");
    const SharedKey shared;
    const std::map<std::u16string, std::u16string> defaults = {{u"Politeness", u"1"}};
    for (const char* engine : {kEngine, "No Such Engine 1.0"}) {
        SCOPED_TRACE(engine);
        const auto preferences = FakePreferences::Make(defaults);
        LoadStoredStyle(preferences.Get(), shared.Get(), engine, "Letters");
        EXPECT_EQ(FakePreferences::Of(preferences.Get())->Values(), defaults);
        EXPECT_EQ(FakePreferences::Of(preferences.Get())->Loads(), 0);
    }
    // A damaged value is refused whole by the preferences.
    WriteBinary(kEngine, "Damaged", "\x02\x00\x00");
    const auto preferences = FakePreferences::Make(defaults);
    LoadStoredStyle(preferences.Get(), shared.Get(), kEngine, "Damaged");
    EXPECT_EQ(FakePreferences::Of(preferences.Get())->Values(), defaults);
}

TEST(DictionaryValidation, FailingDictionariesAreDroppedAndTheListClosesUp) {
    DictionaryChecks checks;
    checks.failing = {u"old.dic", u"missing.dic"};
    checks.notLoaded = {u"unloaded.dic"};
    const auto preferences = FakePreferences::Make({{u"Dictionary_0", u"old.dic"},
                                                    {u"Dictionary_1", u"user.dic"},
                                                    {u"Dictionary_2", u"missing.dic"},
                                                    {u"Dictionary_3", u"unloaded.dic"},
                                                    {u"Dictionary_5", u"beyond the list"}},
                                                   checks);
    DropInvalidDictionaries(preferences.Get());
    EXPECT_EQ(FakePreferences::Of(preferences.Get())->Value(u"Dictionary_0"), u"user.dic");
    EXPECT_EQ(FakePreferences::Of(preferences.Get())->Value(u"Dictionary_1"), u"unloaded.dic");
    EXPECT_EQ(FakePreferences::Of(preferences.Get())->Value(u"Dictionary_2"), u"");
    // Past the end of the list nothing is read or changed.
    EXPECT_EQ(FakePreferences::Of(preferences.Get())->Value(u"Dictionary_5"), u"beyond the list");
    DropInvalidDictionaries(nullptr);
}

TEST(StylePreferences, AStyleIsLoadedOverFreshDefaultsWithItsRefusedDictionariesDropped) {
    const SharedKey shared;
    const auto stored = FakePreferences::Make(
        {{u"Dictionary_0", u"gone.dic"}, {u"Dictionary_1", u"kept.dic"}, {u"Politeness", u"2"}});
    StoreStyle(stored.Get(), shared.Get(), kEngine, "Polite");

    auto behaviour = std::make_shared<FakeEngineBehaviour>();
    behaviour->defaults = {{u"Politeness", u"0"}};
    behaviour->checks.failing = {u"gone.dic"};
    const auto specification = FakeSpecification::Make(u"Pennaro V6 E to J Translation Engine 6.5",
                                                       u"English to Japanese", behaviour);
    ComPtr<IDispatch> made;
    ASSERT_EQ(specification->GetRemoteTranslationEngine(&made), S_OK);
    ComPtr<ITranslationEngine3> engine;
    ASSERT_EQ(made->QueryInterface(IID_ITranslationEngine3, engine.AsOutVoid()), S_OK);

    const ComPtr<IDispatch> polite = MakeStylePreferences(engine.Get(), kEngine, "Polite");
    ComPtr<ITranslationPreferences2> typed;
    ASSERT_EQ(polite->QueryInterface(IID_ITranslationPreferences2, typed.AsOutVoid()), S_OK);
    EXPECT_EQ(FakePreferences::Of(typed.Get())->Values(),
              (std::map<std::u16string, std::u16string>{
                  {u"Dictionary_0", u"kept.dic"}, {u"Dictionary_1", u""}, {u"Politeness", u"2"}}));
    // A style that is not stored: the engine's defaults.
    const ComPtr<IDispatch> plain = MakeStylePreferences(engine.Get(), kEngine, "Unknown");
    ASSERT_EQ(plain->QueryInterface(IID_ITranslationPreferences2, typed.AsOutVoid()), S_OK);
    EXPECT_EQ(FakePreferences::Of(typed.Get())->Value(u"Politeness"), u"0");
    EXPECT_THROW(MakeStylePreferences(nullptr, kEngine, ""), long);
}

}  // namespace
}  // namespace pennaro::testing
