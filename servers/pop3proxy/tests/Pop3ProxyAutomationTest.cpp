// The proxy's application object in-process, and the stored engine pair
// and style.
#include <gtest/gtest.h>

#include "platform/com/Bstr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/RunningObjectTable.h"
#include "platform/com/SingletonObject.h"
#include "platform/net/Listener.h"
#include "platform/testsupport/RegistryText.h"
#include "platform/text/TextConversions.h"
#include "servers/pop3proxy/ComNQPop3ProxyServer.h"
#include "servers/pop3proxy/EngineChoiceSettings.h"
#include "servers/pop3proxy/tests/FakeMailEngine.h"
#include "servers/pop3proxy/tests/Pop3ProxyTestKit.h"

namespace pennaro::testing {
namespace {

// The object of this process, started with a fake engine on an ephemeral
// port; stopped again at the end of each test.
class ProxyObject : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        app = CComObjectSingleton<ComNQPop3ProxyServer>::Instance();
        ASSERT_NE(app, nullptr);
        Pop3ProxyParts parts;
        parts.makeEngine = [] { return std::make_unique<FakeMailEngine>(); };
        parts.notices = &notices;
        app->SetParts(parts);
        app->SetEngineChoice({});
        PrefFile prefs = OpenProxyServerPrefs();
        prefs.WriteDWORD("ProxyBasedTranslationPort", 0);
        prefs.WriteString("MailServerAddress", "127.0.0.1");
        prefs.WriteDWORD("MailServerPort", 1);
    }
    void TearDown() override {
        app->put_Running(0);
        CoUninitialize();
    }
    LONG Running() {
        LONG running = -1;
        EXPECT_EQ(app->get_Running(&running), S_OK);
        return running;
    }

    RecordingNotices notices;
    ComNQPop3ProxyServer* app = nullptr;
};

TEST_F(ProxyObject, RunningTwiceMakesOneServerAndZeroStopsIt) {
    EXPECT_EQ(Running(), 0);
    ASSERT_EQ(app->put_Running(1), S_OK);
    Pop3ServerThread* first = app->ServerThread();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(app->ListeningPort(), 0);
    ASSERT_EQ(app->put_Running(1), S_OK);
    EXPECT_EQ(app->ServerThread(), first);
    EXPECT_EQ(Running(), 1);
    // Registered while it runs, so the program goes on without clients.
    ComPtr<IUnknown> active;
    EXPECT_EQ(GetActiveObject(NQPOP3PROXYSERVERLib::CLSID_ComNQPop3ProxyServer, nullptr, &active), S_OK);
    active.Reset();

    const std::uint16_t port = app->ListeningPort();
    ASSERT_EQ(app->put_Running(0), S_OK);
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(app->ServerThread(), nullptr);
    EXPECT_NE(GetActiveObject(NQPOP3PROXYSERVERLib::CLSID_ComNQPop3ProxyServer, nullptr, &active), S_OK);
    // Nothing listens on the port any more: it can be bound again.
    EXPECT_NO_THROW(Listener again(port));
    EXPECT_EQ(app->put_Running(0), S_OK);
}

TEST_F(ProxyObject, WithoutAServerTheQuestionsAnswerZero) {
    LONG value = -1;
    EXPECT_EQ(app->IsTranslating(&value), S_OK);
    EXPECT_EQ(value, 0);
    value = -1;
    EXPECT_EQ(app->HaveTranslateMail(&value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(app->GarbageCollection(), S_OK);
    EXPECT_EQ(app->SetTranslateEngine(Bstr(u"Japanese to English").Get(), Bstr(u"x").Get()), S_OK);
    EXPECT_EQ(app->IsTranslating(nullptr), E_POINTER);
}

TEST_F(ProxyObject, TheEnginesNamesReachTheTranslationThreadAndNullStringsAreEmpty) {
    app->SetEngineChoice({"English to Japanese", "Letters"});
    ASSERT_EQ(app->put_Running(1), S_OK);
    Pop3TranslateThread* thread = app->ServerThread()->TranslateThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->EnginePreference(), "Letters");
    ASSERT_EQ(app->SetTranslateEngine(Bstr(u"Japanese to English").Get(), Bstr(u"Plain").Get()),
              S_OK);
    EXPECT_EQ(thread->EnginePair(), "Japanese to English");
    EXPECT_EQ(thread->EnginePreference(), "Plain");
    ASSERT_EQ(app->SetTranslateEngine(nullptr, nullptr), S_OK);
    EXPECT_EQ(thread->EnginePair(), "");
    EXPECT_EQ(thread->EnginePreference(), "");
}

TEST_F(ProxyObject, APortThatCannotBeBoundAnswersAnErrorNamingIt) {
    Listener held(0);
    OpenProxyServerPrefs().WriteDWORD("ProxyBasedTranslationPort", held.Port());
    EXPECT_EQ(app->put_Running(1), E_FAIL);
    ComPtr<IErrorInfo> error;
    ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
    Bstr description;
    ASSERT_EQ(error->GetDescription(&description), S_OK);
    const std::string text = ConvertWideToNarrowAnsi(std::u16string(description.View()));
    EXPECT_NE(text.find("127.0.0.1:" + std::to_string(held.Port())), std::string::npos) << text;
    EXPECT_EQ(Running(), 0);
    EXPECT_EQ(app->ServerThread(), nullptr);
    EXPECT_EQ(notices.Count(ProxyWarning::ListenFailed), 1u);
}

void WriteProxyValue(const char* name, const std::string& value) {
    WriteRegistryText(HKEY_CURRENT_USER, "Software\\Quillon Corp.\\PennaroV6\\NQPop3ProxyServer",
                      name, value);
}

TEST(EngineChoiceSettings, StoredValuesAndTheirDefaults) {
    EngineChoice choice = ReadEngineChoice();  // no key
    EXPECT_EQ(choice.enginePair, "English to Japanese");
    EXPECT_EQ(choice.enginePref, "");
    const struct {
        std::string pair;
        std::string pref;
        std::string readPair;
        std::string readPref;
    } cases[] = {
        {std::string(255, 'p'), std::string(255, 's'), std::string(255, 'p'),
         std::string(255, 's')},
        {std::string(256, 'p'), std::string(256, 's'), "English to Japanese", ""},
        {"", "Letters", "English to Japanese", "Letters"},
        {"Japanese to English", "", "Japanese to English", ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.pair.size());
        WriteProxyValue("EnginePair", row.pair);
        WriteProxyValue("EnginePref", row.pref);
        choice = ReadEngineChoice();
        EXPECT_EQ(choice.enginePair, row.readPair);
        EXPECT_EQ(choice.enginePref, row.readPref);
    }
}

TEST(EngineChoiceSettings, WrittenBackAndTheRunControl) {
    WriteEngineChoice({"English to Japanese", "Letters"});
    const EngineChoice choice = ReadEngineChoice();
    EXPECT_EQ(choice.enginePair, "English to Japanese");
    EXPECT_EQ(choice.enginePref, "Letters");

    for (const int flag : {0, 1, 2}) {
        ASSERT_TRUE(WriteRunControl("Pop3ProxyServer", flag));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quillon Corp.\\PennaroV6\\RunControl",
                                0, KEY_READ, &key),
                  ERROR_SUCCESS);
        DWORD value = 7;
        DWORD size = sizeof value;
        DWORD type = 0;
        ASSERT_EQ(RegQueryValueExA(key, "Pop3ProxyServer", nullptr, &type,
                                   reinterpret_cast<BYTE*>(&value), &size),
                  ERROR_SUCCESS);
        RegCloseKey(key);
        EXPECT_EQ(type, REG_DWORD);
        EXPECT_EQ(value, flag == 1 ? 1u : 0u);
    }
}

}  // namespace
}  // namespace pennaro::testing
