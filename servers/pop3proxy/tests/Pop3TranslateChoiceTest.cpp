// Which retrieved mails the translation thread chooses.
#include <gtest/gtest.h>

#include "servers/pop3proxy/Pop3ProxySettings.h"
#include "servers/pop3proxy/Pop3TranslateThread.h"
#include "servers/pop3proxy/tests/FakeMailEngine.h"

namespace pennaro::testing {
namespace {

// A single-part mail of the type and charset with the body; extra adds that
// many bytes to the body's one line.
EMail2 MailOf(const std::string& type, const std::string& charset, const std::string& body, std::size_t extra = 0) {
    EMail2 mail;
    std::vector<std::string> lines = {"From: a@example.com", "Subject: Choice",
                                      "Content-Type: " + type + "; charset=" + charset, ""};
    if (!body.empty() || extra) lines.push_back(body + std::string(extra, 'x'));
    mail.SetMail(lines);
    if (mail.contentType == MailContentType::TextPlain) mail.singlePartMode = true;
    return mail;
}

const std::string kJapanese = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8f\xcd\x82\xc5\x82\xb7";  // Shift_JIS

struct Settings {
    std::uint32_t allMail = 0;
    std::uint32_t autoRecognize = 1;
    std::uint32_t limit = 32;
    std::uint32_t englishRate = 50;
};

void Write(const Settings& settings) {
    PrefFile prefs = OpenMailerRulePrefs();
    prefs.WriteDWORD("AllMail", settings.allMail);
    prefs.WriteDWORD("AutoRecognize", settings.autoRecognize);
    prefs.WriteDWORD("Mail Limit Size", settings.limit);
    prefs.WriteDWORD("English Rate", settings.englishRate);
}

TEST(Pop3TranslateChoice, SizeLimitIsInclusive) {
    FakeMailEngine engine;
    Pop3TranslateThread thread(engine);
    Write({.allMail = 1, .limit = 1});
    const EMail2 probe = MailOf("text/plain", "us-ascii", "Hello");
    ASSERT_LT(probe.size, 1024);
    const std::size_t toLimit = 1024 - static_cast<std::size_t>(probe.size);
    const EMail2 atLimit = MailOf("text/plain", "us-ascii", "Hello", toLimit);
    const EMail2 over = MailOf("text/plain", "us-ascii", "Hello", toLimit + 1);
    ASSERT_EQ(atLimit.size, 1024);
    EXPECT_TRUE(thread.IsTranslateTarget(atLimit));
    EXPECT_FALSE(thread.IsTranslateTarget(over));
}

TEST(Pop3TranslateChoice, ChoiceTable) {
    FakeMailEngine engine;
    Pop3TranslateThread thread(engine);
    const struct {
        const char* what;
        Settings settings;
        EMail2 mail;
        bool chosen;
    } cases[] = {
        {"English text is chosen", {}, MailOf("text/plain", "us-ascii", "Plain English words."), true},
        {"Japanese text is not", {}, MailOf("text/plain", "shift_jis", kJapanese), false},
        {"AllMail takes Japanese text", {.allMail = 1, .autoRecognize = 0}, MailOf("text/plain", "shift_jis", kJapanese),
         true},
        {"without AllMail or AutoRecognize nothing", {.autoRecognize = 0},
         MailOf("text/plain", "us-ascii", "Plain English words."), false},
        {"ISO-8859-1 counts English unmeasured", {}, MailOf("text/plain", "iso-8859-1", kJapanese), true},
        {"US-ASCII counts English unmeasured", {}, MailOf("text/plain", "us-ascii", kJapanese), true},
        {"English Rate 0 makes any measured mail English", {.englishRate = 0},
         MailOf("text/plain", "shift_jis", kJapanese), true},
        {"an empty body rates 0", {.englishRate = 1}, MailOf("text/plain", "shift_jis", ""), false},
        {"HTML only is never chosen", {.allMail = 1}, MailOf("text/html", "us-ascii", "<p>English</p>"), false},
    };
    for (const auto& row : cases) {
        Write(row.settings);
        EXPECT_EQ(thread.IsTranslateTarget(row.mail), row.chosen) << row.what;
    }
}

TEST(Pop3TranslateChoice, MissingSettingsAreWrittenBack) {
    FakeMailEngine engine;
    Pop3TranslateThread thread(engine);
    EXPECT_TRUE(thread.IsTranslateTarget(MailOf("text/plain", "shift_jis", "English words only.")));
    EXPECT_EQ(ReadMailLimitSize(), 32u);
    EXPECT_EQ(ReadEnglishRate(), 50u);
}

TEST(Pop3TranslateChoice, EngineNamesAreGuarded) {
    FakeMailEngine engine;
    Pop3TranslateThread thread(engine);
    EXPECT_EQ(thread.EnginePair(), "English to Japanese");
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i) thread.SetTranslateEngine("pair " + std::to_string(i), "style");
    });
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(thread.EnginePair().empty());
    writer.join();
    EXPECT_EQ(thread.EnginePair(), "pair 199");
    EXPECT_EQ(thread.EnginePreference(), "style");
}

}  // namespace
}  // namespace pennaro::testing
