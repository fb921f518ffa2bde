// The stored mail rules choosing mails for translation: read afresh for
// every mail, seeing the mail as it came, and through the running proxy.
#include <gtest/gtest.h>

#include "servers/pop3proxy/LastAcceptedAccount.h"
#include "servers/pop3proxy/MailRule.h"
#include "servers/pop3proxy/Pop3ProxySettings.h"
#include "servers/pop3proxy/Pop3TranslateThread.h"
#include "servers/pop3proxy/TranslateAgent.h"
#include "servers/pop3proxy/tests/FakeMailEngine.h"
#include "servers/pop3proxy/tests/MailRuleTestKit.h"
#include "servers/pop3proxy/tests/Pop3ProxyTestKit.h"
#include "servers/pop3proxy/tests/Pop3TestServer.h"

namespace pennaro::testing {
namespace {

// A rule of one word condition, in the stored form.
std::string OneWordRule(const std::string& className, int kind, const std::string& word) {
    return RuleText(1, "only", 1, WordConditionText(className, kind, word, 1, false, false));
}

// Only the rules choose: neither all mail nor English mail is taken.
void ChooseByRulesOnly(const std::string& rules) {
    PrefFile prefs = OpenMailerRulePrefs();
    prefs.WriteDWORD("AllMail", 0);
    prefs.WriteDWORD("AutoRecognize", 0);
    prefs.WriteDWORD("Mail Limit Size", 32);
    prefs.WriteString("Mailer Rule", rules);
}

EMail2 PlainFrom(const std::string& from, const std::string& text = "Quarterly report.") {
    return MailOf({"From: " + from, "Subject: Report", "Content-Type: text/plain; charset=us-ascii"}, {text});
}

TEST(StoredMailRules, AreReadAfreshForEveryMail) {
    FakeMailEngine engine;
    Pop3TranslateThread thread(engine);
    const EMail2 alice = PlainFrom("Alice <alice@example.com>");
    const EMail2 bob = PlainFrom("Bob <bob@example.com>");

    ChooseByRulesOnly("");
    EXPECT_FALSE(thread.IsTranslateTarget(alice));
    ChooseByRulesOnly(OneWordRule("UserContainFromRule", kFromWordRule, "ALICE"));
    EXPECT_TRUE(thread.IsTranslateTarget(alice));
    EXPECT_FALSE(thread.IsTranslateTarget(bob));
    ChooseByRulesOnly(OneWordRule("UserContainFromRule", kFromWordRule, "bob@"));
    EXPECT_FALSE(thread.IsTranslateTarget(alice));
    EXPECT_TRUE(thread.IsTranslateTarget(bob));
    // A defect after a rule leaves that rule in force; one before it, not.
    const std::string aliceRule = OneWordRule("UserContainFromRule", kFromWordRule, "alice");
    ChooseByRulesOnly(aliceRule + "Rule\n{\n1\nbroken\n0\n0\n1\nUserContainFromRule\n{\nWordRule\n{\n");
    EXPECT_TRUE(thread.IsTranslateTarget(alice));
    ChooseByRulesOnly("Rulez\n" + aliceRule);
    EXPECT_FALSE(thread.IsTranslateTarget(alice));
    // The size limit comes first.
    ChooseByRulesOnly(aliceRule);
    OpenMailerRulePrefs().WriteDWORD("Mail Limit Size", 0);
    EXPECT_FALSE(thread.IsTranslateTarget(alice));
}

TEST(StoredMailRules, SeeTheBodyAsItCame) {
    // A base64 body is decoded for the translation and, once only, for the
    // body condition: the Japanese word is found, and only that mail goes
    // to the engine.
    ChooseByRulesOnly(OneWordRule("WordContainMessageRule", kBodyWordRule, Sjis(u"本語")));
    FakeMailEngine engine;
    Pop3TranslateThread thread(engine);
    const AccountKey account = MakeAccountKey("reader", "secret");
    thread.QueueMail(std::make_unique<EMail2>(PlainFrom("bob@example.com", "No Japanese here.")), account);
    thread.QueueMail(std::make_unique<EMail2>(MailOf({"From: c@example.com", "Subject: Japanese",
                                                      "Content-Type: text/plain; charset=iso-2022-jp",
                                                      "Content-Transfer-Encoding: base64"},
                                                     {"GyRCRnxLXDhsGyhCDQo="})),
                     account);
    ASSERT_TRUE(thread.WaitForTranslated(1, 10'000));
    const auto inputs = engine.Inputs();
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        EXPECT_NE(input.source.find(Sjis(u"日本語")), std::string::npos) << input.source;
        EXPECT_EQ(input.source.find("No Japanese"), std::string::npos);
    }
    auto mails = thread.TakeTranslatedMails(account);
    ASSERT_EQ(mails.size(), 1u);
    std::vector<std::string> subjects;
    mails[0]->FindHeaderValues("Subject", subjects);
    EXPECT_EQ(subjects, std::vector<std::string>{"TR: Japanese"});
}

TEST(StoredMailRules, ARuleOnFromChoosesOneOfTwoMailsThroughTheRunningProxy) {
    LastAcceptedAccount::Forget();
    Pop3TestServer server({
        "From: Bob <bob@example.com>\r\nSubject: From Bob\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
        "Bob writes in English.\r\n",
        "From: Alice <alice@example.com>\r\nSubject: From Alice\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\n"
        "Alice writes in English.\r\n",
    });
    FakeMailEngine engine;
    ProxyUnderTest proxy("127.0.0.1", server.Port(), Pop3ProxyTimeouts{}, &engine);
    ChooseByRulesOnly(OneWordRule("UserContainFromRule", kFromWordRule, "alice@example.com"));
    ASSERT_TRUE(proxy.proxy->WaitUntilListening(10'000));

    // Both mails are retrieved through the relay, Bob's first: once one
    // mail is translated, both were decided on.
    RetrieveThroughRelay(proxy.Port(), {1, 2});
    ASSERT_TRUE(proxy.translator()->WaitForTranslated(1, 10'000));
    const auto inputs = engine.Inputs();
    ASSERT_FALSE(inputs.empty());
    for (const auto& input : inputs) {
        EXPECT_NE(input.source.find("Alice writes"), std::string::npos) << input.source;
        EXPECT_EQ(input.source.find("Bob writes"), std::string::npos) << input.source;
    }

    // The next session of the account gets Alice's mail, translated, alone.
    RawClient client(proxy.Port());
    EXPECT_EQ(client.ReadLine(kTestBound), std::string(TranslateAgent::kGreeting) + "\r\n");
    EXPECT_EQ(Ask(client, "USER reader"), "+OK\r\n");
    EXPECT_EQ(Ask(client, "PASS secret words"), "+OK\r\n");
    EXPECT_EQ(Ask(client, "STAT").rfind("+OK 1 ", 0), 0u);
    const std::string mail = Ask(client, "RETR 1", true);
    EXPECT_NE(mail.find("From: Alice <alice@example.com>\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Subject: TR: From Alice\r\n"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("Bob"), std::string::npos) << mail;
    EXPECT_EQ(Ask(client, "RETR 2"), "-ERR no such message.\r\n");
    Ask(client, "QUIT");
}

}  // namespace
}  // namespace pennaro::testing
