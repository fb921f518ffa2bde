// The engine suite over engines found by a fake lookup: the pairs and
// styles kept in the program's settings, the engine made per pair with the
// style's preferences, and the jobs whose results reach the receiver.
#include <gtest/gtest.h>

#include <condition_variable>

#include "client/framework/engines/TranslationEnginePrefs.h"
#include "client/framework/styles/StyleStore.h"
#include "client/framework/styles/tests/FakeEngineObjects.h"
#include "platform/prefs/PrefFile.h"
#include "platform/testsupport/TestHome.h"
#include "servers/mailfile/EngineTranslationSuite.h"
#include "servers/mailfile/tests/MailRunTestKit.h"
#include "servers/mailmodel/tests/DecodedMail.h"

namespace pennaro::testing {
namespace {

constexpr const char* kEToJ = "English to Japanese";
constexpr const char* kJToE = "Japanese to English";
constexpr const char* kEToJEngine = "Pennaro V6 E to J Translation Engine 6.5";
constexpr const char* kJToEEngine = "Pennaro V6 J to E Translation Engine 6.5";

using Values = std::map<std::u16string, std::u16string>;

void StoreStyleValues(const char* engine, const char* style, const Values& values) {
    TranslationEnginePrefsFile shared;
    const HKEY key = shared.OpenKey();
    ASSERT_NE(key, nullptr);
    StoreStyle(FakePreferences::Make(values).Get(), key, engine, style);
    shared.CloseKey(key);
}

PrefFile ProgramPrefs() {
    PrefFile prefs;
    prefs.SetKeyPath("Quillon Corp.", "MailFileTranslator", "Preferences");
    return prefs;
}

class RecordingReceiver : public EngineSuiteReceiver {
  public:
    void ReceiveText(std::int32_t, const std::string& chunk) override {
        std::lock_guard guard(lock_);
        text_ += chunk;
    }
    void Finished(bool success) override {
        std::lock_guard guard(lock_);
        finished_.push_back(success);
        changed_.notify_all();
    }
    void ServerDied() override {}
    // The job's end; false when it did not come within the bound.
    bool WaitForEnd(std::size_t count = 1) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10),
                                 [&] { return finished_.size() >= count; });
    }
    std::string Text() {
        std::lock_guard guard(lock_);
        return text_;
    }
    std::vector<bool> Ends() {
        std::lock_guard guard(lock_);
        return finished_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::string text_;
    std::vector<bool> finished_;
};

// An E-to-J engine with a stored style "Letters", and, with `withJToE`, a
// J-to-E one.
class Suite : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        RegisterSpecificationTypeLibrary();
        behaviour = std::make_shared<FakeEngineBehaviour>();
        behaviour->defaults = {{u"Politeness", u"0"}};
        eToJ = FakeSpecification::Make(u"Pennaro V6 E to J Translation Engine 6.5",
                                       u"English to Japanese", behaviour);
        jToE = FakeSpecification::Make(u"Pennaro V6 J to E Translation Engine 6.5",
                                       u"Japanese to English", behaviour);
        StoreStyleValues(kEToJEngine, "Letters", {{u"Politeness", u"2"}});
    }
    void TearDown() override {
        suite.reset();
        for (const auto& specification : {eToJ, jToE}) {
            for (const auto& engine : specification->Engines()) engine->JoinJobs();
        }
        CoUninitialize();
    }
    EngineTranslationSuite& Made(bool withJToE = true) {
        suite = std::make_unique<EngineTranslationSuite>([this, withJToE](const std::string& pair) {
            if (pair == kEToJ) return EngineSpecificationRef(static_cast<IDispatch*>(eToJ.Get()));
            if (pair == kJToE && withJToE)
                return EngineSpecificationRef(static_cast<IDispatch*>(jToE.Get()));
            return EngineSpecificationRef();
        });
        EngineSuiteStartup startup;
        EXPECT_EQ(suite->Start(startup, 1), 0);
        return *suite;
    }
    Values EngineValues(FakeSpecification& specification) {
        const auto engines = specification.Engines();
        if (engines.empty()) return {};
        const ComPtr<IDispatch> preferences = engines.back()->CurrentPreferences();
        return FakePreferences::Of(preferences.Get())->Values();
    }

    std::shared_ptr<FakeEngineBehaviour> behaviour;
    ComPtr<FakeSpecification> eToJ;
    ComPtr<FakeSpecification> jToE;
    std::unique_ptr<EngineTranslationSuite> suite;
};

TEST_F(Suite, StartReadsThePairAndTheStylesThatStillExist) {
    PrefFile prefs = ProgramPrefs();
    prefs.WriteString("CurrentLanguagePair", kJToE);
    prefs.WriteString("CurrentTranslationStyle_English to Japanese", "Letters");
    prefs.WriteString("CurrentTranslationStyle_Japanese to English", "Gone");
    EngineTranslationSuite& made = Made();
    EXPECT_EQ(made.CurrentPair(), kJToE);
    EXPECT_EQ(made.CurrentStyle(kEToJ), "Letters");
    EXPECT_EQ(made.CurrentStyle(kJToE), "");

    prefs.WriteString("CurrentLanguagePair", "French to Japanese");
    EXPECT_EQ(Made().CurrentPair(), kEToJ);
    EXPECT_THROW(suite->SelectLanguagePair("French to Japanese"), EngineSuiteError);
}

TEST_F(Suite, OnlyStylesTheEngineHasCanBeSelected) {
    EngineTranslationSuite& made = Made();
    EXPECT_EQ(made.SelectStyle("Letters", true), 0);
    EXPECT_EQ(made.SelectStyle("Nowhere", true), EngineSuite::kStyleNotOffered);
    EXPECT_EQ(made.CurrentStyle(kEToJ), "Letters");
    // A pair without an engine offers no style at all.
    EngineTranslationSuite& without = Made(false);
    without.SelectLanguagePair(kJToE);
    EXPECT_EQ(without.SelectStyle("", true), EngineSuite::kStyleNotOffered);
    EXPECT_EQ(without.Prepare(false), EngineSuite::kStyleNotOffered);
    EXPECT_EQ(without.Engine(), nullptr);
}

TEST_F(Suite, PreparingMakesOneEnginePerPairWithTheStyleAndTheHtmlMode) {
    EngineTranslationSuite& made = Made();
    ASSERT_EQ(made.SelectStyle("Letters", true), 0);
    ASSERT_EQ(made.Prepare(true), 0);
    EXPECT_EQ(EngineValues(*eToJ).at(u"HTML"), u"1");
    EXPECT_EQ(EngineValues(*eToJ).at(u"Politeness"), u"2");
    ASSERT_EQ(made.Prepare(false), 0);
    EXPECT_EQ(EngineValues(*eToJ).at(u"HTML"), u"0");
    EXPECT_EQ(eToJ->EnginesMade(), 1);

    made.SelectLanguagePair(kJToE);
    ASSERT_EQ(made.Prepare(false), 0);
    EXPECT_EQ(jToE->EnginesMade(), 1);
    EXPECT_EQ(EngineValues(*jToE).at(u"Politeness"), u"0");
    made.SelectLanguagePair(kEToJ);
    ASSERT_EQ(made.Prepare(false), 0);
    EXPECT_EQ(eToJ->EnginesMade(), 2);
}

TEST_F(Suite, AJobsTextAndEndReachTheReceiver) {
    EngineTranslationSuite& made = Made();
    RecordingReceiver receiver;
    EXPECT_THROW(made.StartTranslation("Hello.", receiver), EngineSuiteError);  // no engine yet
    ASSERT_EQ(made.Prepare(false), 0);
    made.StartTranslation("Hello.", receiver);
    ASSERT_TRUE(receiver.WaitForEnd());
    EXPECT_EQ(receiver.Text(), reinterpret_cast<const char*>(u8"訳(Hello.)"));
    EXPECT_EQ(receiver.Ends(), std::vector<bool>{true});
}

TEST_F(Suite, ATerminatedJobStillEndsAndShutdownStoresTheChoices) {
    behaviour->holdJobs = true;
    EngineTranslationSuite& made = Made();
    made.SelectStyle("Letters", true);
    ASSERT_EQ(made.Prepare(false), 0);
    RecordingReceiver receiver;
    made.StartTranslation("Hello.", receiver);
    made.Terminate();
    ASSERT_TRUE(receiver.WaitForEnd());
    EXPECT_EQ(receiver.Ends(), std::vector<bool>{false});
    EXPECT_EQ(receiver.Text(), "");

    made.SelectLanguagePair(kJToE);
    made.Shutdown();
    EXPECT_EQ(made.Engine(), nullptr);
    std::string value;
    PrefFile prefs = ProgramPrefs();
    ASSERT_TRUE(prefs.ReadString("CurrentLanguagePair", value));
    EXPECT_EQ(value, kJToE);
    ASSERT_TRUE(prefs.ReadString("CurrentTranslationStyle_English to Japanese", value));
    EXPECT_EQ(value, "Letters");
}

TEST_F(Suite, AWholeMailIsTranslatedThroughTheEngines) {
    Made();
    std::vector<std::string> notices;
    std::vector<std::string> opened;
    MailTranslationRun run(
        *suite, [&](const std::string& text) { notices.push_back(text); },
        [&](const std::string& path) { opened.push_back(path); });
    ASSERT_TRUE(run.StartEngine());
    run.QueueMail(ParseMailText(kTwoParagraphMail), kEToJ, "Letters");
    EXPECT_EQ(run.RunQueued(), 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(notices.empty());
    std::string text;
    for (const std::string& line : DecodedBodyLines(ReadTestFile(opened[0]))) text += line + "\n";
    EXPECT_NE(text.find(reinterpret_cast<const char*>(u8"|訳( The meeting starts at ten.)")),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(reinterpret_cast<const char*>(u8"|訳( Please bring the report.)")),
              std::string::npos);
    EXPECT_EQ(EngineValues(*eToJ).at(u"Politeness"), u"2");
}

}  // namespace
}  // namespace pennaro::testing
