// The proxy's engine holder over fake engines found by a fake lookup, and
// the translation thread setting it up at each run.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "client/framework/engines/TranslationEnginePrefs.h"
#include "client/framework/styles/StyleStore.h"
#include "client/framework/styles/tests/FakeEngineObjects.h"
#include "servers/pop3proxy/Pennaro2000Engine.h"
#include "servers/pop3proxy/Pop3ProxySettings.h"
#include "servers/pop3proxy/Pop3TranslateThread.h"

namespace pennaro::testing {
namespace {

constexpr const char* kPair = "English to Japanese";
constexpr const char16_t kFullName[] = u"Pennaro V6 E to J Translation Engine 6.5";
constexpr const char* kFullNameA = "Pennaro V6 E to J Translation Engine 6.5";

using Values = std::map<std::u16string, std::u16string>;

void StoreStyleValues(const char* style, const Values& values) {
    TranslationEnginePrefsFile shared;
    const HKEY key = shared.OpenKey();
    ASSERT_NE(key, nullptr);
    StoreStyle(FakePreferences::Make(values).Get(), key, kFullNameA, style);
    shared.CloseKey(key);
}

// One engine installed, for kPair only.
class EngineHolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        RegisterSpecificationTypeLibrary();
        behaviour = std::make_shared<FakeEngineBehaviour>();
        specification = FakeSpecification::Make(kFullName, u"English to Japanese", behaviour);
    }
    void TearDown() override {
        holder.reset();
        specification.Reset();
        CoUninitialize();
    }
    Pennaro2000Engine& Holder() {
        if (!holder) {
            holder = std::make_unique<Pennaro2000Engine>([this](const std::string& pair) {
                asked.push_back(pair);
                return pair == kPair
                           ? EngineSpecificationRef(static_cast<IDispatch*>(specification.Get()))
                           : EngineSpecificationRef();
            });
        }
        return *holder;
    }
    ComPtr<FakeEngine> HeldEngine() {
        const auto engines = specification->Engines();
        return engines.empty() ? ComPtr<FakeEngine>() : engines.back();
    }
    Values HeldPreferences() {
        ComPtr<IDispatch> preferences = HeldEngine()->CurrentPreferences();
        return FakePreferences::Of(preferences.Get())->Values();
    }

    std::shared_ptr<FakeEngineBehaviour> behaviour;
    ComPtr<FakeSpecification> specification;
    std::unique_ptr<Pennaro2000Engine> holder;
    std::vector<std::string> asked;
};

TEST_F(EngineHolder, WithoutAnEngineNothingIsTranslated) {
    char destination[16] = {};
    EXPECT_EQ(Holder().Translate("Hello.", 16, destination), MailTranslationEngine::kNoEngine);
    EXPECT_EQ(Holder().Translate(nullptr, 16, destination),
              MailTranslationEngine::kNoSourceOrDestination);
    EXPECT_EQ(Holder().Translate("Hello.", 16, nullptr),
              MailTranslationEngine::kNoSourceOrDestination);
    EXPECT_EQ(specification->EnginesMade(), 0);
}

TEST_F(EngineHolder, SourceAndTranslationLimits) {
    std::atomic<std::size_t> translationLength{0};
    behaviour->translate = [&](const std::u16string&) {
        return std::u16string(translationLength, u'a');
    };
    ASSERT_TRUE(Holder().SetEngineAndStyle(kPair, ""));
    constexpr unsigned kCapacity = 32768;
    std::vector<char> destination(kCapacity);
    const struct {
        std::size_t source;
        std::size_t translation;
        int result;
    } cases[] = {
        {kCapacity, 10, 10},
        {kCapacity + 1, 10, MailTranslationEngine::kSourceTooLong},
        {10, kCapacity - 1, static_cast<int>(kCapacity - 1)},
        {10, kCapacity, MailTranslationEngine::kResultTooLong},
        {0, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.source) + " -> " + std::to_string(row.translation));
        translationLength = row.translation;
        std::fill(destination.begin(), destination.end(), 'x');
        const std::string source(row.source, 's');
        EXPECT_EQ(Holder().Translate(source.c_str(), kCapacity, destination.data()), row.result);
        if (row.result >= 0) {
            EXPECT_EQ(destination[static_cast<std::size_t>(row.result)], '\0');
        }
    }
    // The empty text reached the engine as it was.
    EXPECT_EQ(HeldEngine()->Translated().back(), u"");

    behaviour->translateFails = E_FAIL;
    EXPECT_EQ(Holder().Translate("Hello.", kCapacity, destination.data()),
              MailTranslationEngine::kTranslationFailed);
}

TEST_F(EngineHolder, AStoredStyleIsLoadedAndItsRefusedDictionariesDropped) {
    StoreStyleValues("Letters", {{u"Politeness", u"2"},
                                 {u"Dictionary_0", u"a.dic"},
                                 {u"Dictionary_1", u"old.dic"},
                                 {u"Dictionary_2", u"b.dic"},
                                 {u"Dictionary_3", u"gone.dic"}});
    behaviour->defaults = {{u"Politeness", u"0"}};
    behaviour->checks.failing = {u"old.dic", u"gone.dic"};
    ASSERT_TRUE(Holder().SetEngineAndStyle(kPair, "Letters"));
    EXPECT_EQ(HeldPreferences(), (Values{{u"Politeness", u"2"},
                                         {u"Dictionary_0", u"a.dic"},
                                         {u"Dictionary_1", u"b.dic"},
                                         {u"Dictionary_2", u""},
                                         {u"Dictionary_3", u"gone.dic"}}));
    // A style that is not stored: the engine's defaults (their empty list
    // written back), and still an engine.
    ASSERT_TRUE(Holder().SetEngineAndStyle(kPair, "Nowhere"));
    EXPECT_EQ(HeldPreferences(), (Values{{u"Dictionary_0", u""}, {u"Politeness", u"0"}}));
    // The same pair keeps its engine.
    EXPECT_EQ(specification->EnginesMade(), 1);
}

TEST_F(EngineHolder, APairWithoutAnEngineLeavesNoEngineOfAnotherPair) {
    ASSERT_TRUE(Holder().SetEngineAndStyle(kPair, ""));
    ASSERT_NE(Holder().Engine(), nullptr);
    EXPECT_FALSE(Holder().SetEngineAndStyle("Japanese to English", ""));
    EXPECT_EQ(Holder().Engine(), nullptr);
    char destination[16] = {};
    EXPECT_EQ(Holder().Translate("Hello.", 16, destination), MailTranslationEngine::kNoEngine);
}

TEST_F(EngineHolder, HtmlModeIsSwitchedOnAndOffAgain) {
    ASSERT_TRUE(Holder().SetEngineAndStyle(kPair, ""));
    char destination[64] = {};
    Holder().SetHtmlMode(true);
    Holder().Translate("<p>Hello.</p>", 64, destination);
    Holder().SetHtmlMode(false);
    Holder().Translate("Hello.", 64, destination);
    const auto seen = HeldEngine()->PreferencesAtTranslation();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].at(u"HTML"), u"1");
    EXPECT_EQ(seen[1].at(u"HTML"), u"0");
}

// A plain English mail.
std::unique_ptr<EMail2> EnglishMail() {
    auto mail = std::make_unique<EMail2>();
    mail->SetMail({"From: a@example.com", "Subject: Run",
                   "Content-Type: text/plain; charset=us-ascii", "", "The meeting starts at ten."});
    return mail;
}

// The holder as the translation thread sees it, telling when a run ends.
class RunsOf : public MailTranslationEngine {
  public:
    explicit RunsOf(Pennaro2000Engine& holder) : holder_(holder) {}
    bool SetEngineAndStyle(const std::string& pair, const std::string& style) override {
        return holder_.SetEngineAndStyle(pair, style);
    }
    int Translate(const std::string& source, std::int32_t limit, std::string& result) override {
        return holder_.Translate(source, limit, result);
    }
    void SetHtmlMode(bool on) override { holder_.SetHtmlMode(on); }
    void ReleaseEngine() override {
        holder_.ReleaseEngine();
        std::lock_guard guard(lock_);
        ++ended_;
        changed_.notify_all();
    }
    // Waits until count runs have ended; false at the bound.
    bool WaitForRuns(int count) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return ended_ >= count; });
    }

  private:
    Pennaro2000Engine& holder_;
    std::mutex lock_;
    std::condition_variable changed_;
    int ended_ = 0;
};

TEST_F(EngineHolder, AStyleChosenDuringARunAppliesFromTheNextRun) {
    StoreStyleValues("A", {{u"Politeness", u"1"}});
    StoreStyleValues("B", {{u"Politeness", u"2"}});
    OpenMailerRulePrefs().WriteDWORD("AllMail", 1);
    Pop3TranslateThread* running = nullptr;
    std::atomic<int> calls{0};
    behaviour->translate = [&](const std::u16string& text) {
        if (calls++ == 0) running->SetTranslateEngine(kPair, "B");
        return u"訳" + text;
    };
    RunsOf runs(Holder());
    Pop3TranslateThread thread(runs);
    running = &thread;
    thread.SetTranslateEngine(kPair, "A");
    thread.QueueMail(EnglishMail(), AccountKey{});
    ASSERT_TRUE(thread.WaitForTranslated(1, 10'000));
    // A mail queued before the run ends would be part of it.
    ASSERT_TRUE(runs.WaitForRuns(1));
    thread.QueueMail(EnglishMail(), AccountKey{});
    ASSERT_TRUE(thread.WaitForTranslated(2, 10'000));
    std::vector<std::u16string> styles;
    for (const auto& engine : specification->Engines()) {
        for (const Values& values : engine->PreferencesAtTranslation())
            styles.push_back(values.at(u"Politeness"));
    }
    EXPECT_EQ(styles, (std::vector<std::u16string>{u"1", u"2"}));
    // Each run let its engine go at its end.
    EXPECT_EQ(specification->EnginesMade(), 2);
}

}  // namespace
}  // namespace pennaro::testing
