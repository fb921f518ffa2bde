/*
 * Runs the settings readers against the preference stores behind OpenProxyServerPrefs and
 * OpenMailerRulePrefs. Both the defaults and the write-back checks expect the values they name to
 * be absent at the start. Connection values must leave no trace when read, while the listed rule
 * values are stored with their default on first reading.
 */
#include "servers/pop3proxy/Pop3ProxySettings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace pennaro {
namespace {

// Looks through the listed names instead of calling a settings reader, since a reader could itself
// store the value being looked for.
bool HasValue(PrefFile prefs, const std::string& name) {
    const auto names = prefs.GetValueNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(Pop3ProxySettings, AnEmptyKeyGivesTheDefaults) {
    EXPECT_EQ(ReadListenPort(), 110u);
    EXPECT_EQ(ReadMailServerAddress(), "");
    EXPECT_EQ(ReadMailServerPort(), 110u);
    EXPECT_EQ(ReadMailerRuleText(), "");
    // The connection settings are only read, never written.
    EXPECT_TRUE(OpenProxyServerPrefs().GetValueNames().empty());
}

TEST(Pop3ProxySettings, StoredValuesAreReadAnewEachTime) {
    PrefFile prefs = OpenProxyServerPrefs();
    prefs.WriteDWORD("ProxyBasedTranslationPort", 2110);
    prefs.WriteString("MailServerAddress", "pop.example.com");
    prefs.WriteDWORD("MailServerPort", 995);
    EXPECT_EQ(ReadListenPort(), 2110u);
    EXPECT_EQ(ReadMailServerAddress(), "pop.example.com");
    EXPECT_EQ(ReadMailServerPort(), 995u);
    // Zero is a stored value, not a missing one, so it must come back as 0 and not as the default
    // 110.
    prefs.WriteDWORD("ProxyBasedTranslationPort", 0);
    EXPECT_EQ(ReadListenPort(), 0u);
    // A port stored as text counts as missing.
    prefs.WriteString("ProxyBasedTranslationPort", "2110");
    EXPECT_EQ(ReadListenPort(), 110u);
}

TEST(Pop3ProxySettings, ChoiceValuesAreWrittenBackWhenMissing) {
    const struct {
        const char* name;
        std::uint32_t (*read)();
        std::uint32_t value;
    } cases[] = {
        {"AutoRecognize", [] { return static_cast<std::uint32_t>(ReadAutoRecognize()); }, 1},
        {"AllMail", [] { return static_cast<std::uint32_t>(ReadAllMail()); }, 0},
        {"Mail Limit Size", ReadMailLimitSize, 32},
        {"English Rate", ReadEnglishRate, 50},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(HasValue(OpenMailerRulePrefs(), c.name)) << c.name;
        EXPECT_EQ(c.read(), c.value) << c.name;
        // Absent before c.read() and present after it, so the read itself stored the value.
        EXPECT_TRUE(HasValue(OpenMailerRulePrefs(), c.name)) << c.name;
        // 12345 matches no expected default, so a ReadDWORD that left it untouched would fail the
        // comparison below.
        DWORD stored = 12345;
        EXPECT_TRUE(OpenMailerRulePrefs().ReadDWORD(c.name, stored)) << c.name;
        EXPECT_EQ(stored, c.value) << c.name;
    }
    PrefFile rules = OpenMailerRulePrefs();
    rules.WriteDWORD("AllMail", 1);
    rules.WriteDWORD("Mail Limit Size", 0);
    rules.WriteString("Mailer Rule", "rule text");
    EXPECT_TRUE(ReadAllMail());
    EXPECT_EQ(ReadMailLimitSize(), 0u);
    EXPECT_EQ(ReadMailerRuleText(), "rule text");
}

}  // namespace
}  // namespace pennaro
