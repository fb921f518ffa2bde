// Which mails the mail rules match.
#include <gtest/gtest.h>

#include "servers/pop3proxy/MailConditions.h"
#include "servers/pop3proxy/MailRuleSet.h"
#include "servers/pop3proxy/tests/MailRuleTestKit.h"

namespace pennaro::testing {
namespace {

template <typename Condition = WordContainSubjectRule>
std::unique_ptr<Condition> Word(const std::string& text, std::int32_t mode, bool caseSensitive = true,
                                bool widthSensitive = true) {
    auto rule = std::make_unique<Condition>();
    rule->SetText(text);
    rule->SetMode(mode);
    rule->SetCaseSensitive(caseSensitive);
    rule->SetWidthSensitive(widthSensitive);
    return rule;
}

template <typename Condition>
std::unique_ptr<Condition> Value(std::int32_t mode, std::int32_t value) {
    auto rule = std::make_unique<Condition>();
    rule->SetMode(mode);
    rule->SetValue(value);
    return rule;
}

TEST(WordRuleMatchText, ModesWithCaseAndWidthFolding) {
    const std::string fullAbc = Sjis(u"ａｂｃ"), fullABC = Sjis(u"ＡＢＣ");
    const struct {
        std::string word;
        std::int32_t mode;
        bool caseSensitive, widthSensitive;
        std::string candidate;
        bool match;
    } cases[] = {
        {"abc", 1, true, true, "xabcx", true},
        {"abc", 1, true, true, "xABCx", false},
        {"abc", 1, false, true, "xABCx", true},
        {"ABC", 1, false, true, "xabcx", true},
        {"abc", 1, true, true, "xabx", false},
        {"", 1, true, true, "", true},  // the empty word occurs everywhere
        {"", 1, true, true, "x", true},
        {"abc", 2, true, true, "xyz", true},
        {"abc", 2, true, true, "xabcx", false},
        {"abc", 2, false, true, "ABC", false},
        {"abc", 3, true, true, "abc", true},
        {"abc", 3, true, true, "ABC", false},
        {"abc", 3, false, true, "ABC", true},
        {"abc", 3, true, true, "abcd", false},
        {"abc", 4, true, true, "abcd", true},
        {"abc", 4, false, true, "aBc", false},
        {"abc", 5, true, true, "abcdef", true},
        {"abc", 5, true, true, "xabc", false},
        {"abc", 5, false, true, "ABCdef", true},
        {"abc", 6, true, true, "xxabc", true},
        {"abc", 6, true, true, "abcx", false},
        {"abc", 6, true, true, "abcabc", true},  // ends with the word though it occurs before
        {"abc", 6, false, true, "xABC", true},
        {"", 6, true, true, "x", true},
        // Width: ASCII against full-width.
        {"abc", 1, true, false, fullAbc, true},
        {"abc", 1, true, false, fullABC, false},
        {"abc", 1, false, false, fullABC, true},
        {"abc", 3, true, true, fullAbc, false},
        {fullAbc, 1, false, true, fullABC, true},  // full-width letters change case too
        {fullAbc, 1, false, true, "ABC", false},
        {fullAbc, 3, true, false, "abc", true},
        {"a b", 3, true, false, Sjis(u"ａ　ｂ"), true},  // a blank widens to the ideographic space
        {"\xb1\xb2", 3, true, false, Sjis(u"アイ"), true},  // half-width katakana widens
        {"\xb1\xb2", 3, true, true, Sjis(u"アイ"), false},
        // Words are found at character boundaries only: "A" is the second
        // byte of katakana A (0x83 0x41).
        {"A", 1, true, true, Sjis(u"ア"), false},
        {"A", 1, true, true, Sjis(u"ア") + "A", true},
        {"A", 6, true, true, Sjis(u"ア"), false},
        {"\x83", 1, true, true, Sjis(u"ア"), false},
        {Sjis(u"本"), 1, true, true, Sjis(u"日本語"), true},
        // Unset and unknown modes never match.
        {"abc", 0, true, true, "abc", false},
        {"abc", 7, true, true, "abc", false},
        {"abc", -1, true, true, "xyz", false},
    };
    for (const auto& c : cases) {
        const auto rule = Word(c.word, c.mode, c.caseSensitive, c.widthSensitive);
        EXPECT_EQ(rule->MatchText(c.candidate), c.match)
            << "word '" << c.word << "' mode " << c.mode << " case " << c.caseSensitive << " width "
            << c.widthSensitive << " candidate '" << c.candidate << "'";
    }
}

TEST(MailRuleMatch, HeaderFieldsPresentOnceOnly) {
    const EMail2 once = MailOf({"Subject: hello", "From: a@example.com"});
    const EMail2 twice = MailOf({"Subject: hello", "Subject: world", "From: a@example.com"});
    const EMail2 none = MailOf({"From: a@example.com"});
    for (std::int32_t mode : {1, 2, 4, 6}) {
        const auto rule = Word("zzz", mode);
        EXPECT_FALSE(rule->Match(twice)) << mode;  // not even "does not occur"
        EXPECT_FALSE(rule->Match(none)) << mode;
    }
    EXPECT_TRUE(Word("zzz", 2)->Match(once));
    EXPECT_TRUE(Word("", 1)->Match(once));
    EXPECT_FALSE(Word("", 1)->Match(none));
    EXPECT_TRUE(Word<UserContainFromRule>("example", 1)->Match(twice));
    EXPECT_FALSE(Word<UserContainFromRule>("example", 1)->Match(MailOf({"From: a@example.com", "From: b@x.org"})));
    EXPECT_TRUE(Word("hello", 1)->Match(MailOf({"subject: hello"})));  // field names without case
}

TEST(MailRuleMatch, EncodedWordsInSubjectAndFrom) {
    const EMail2 mail = MailOf({"Subject: =?ISO-2022-JP?B?GyRCRnxLXDhsGyhC?=",
                                "From: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>",
                                "To: =?ISO-2022-JP?B?GyRCOzNFRBsoQg==?= <yamada@example.jp>"});
    EXPECT_TRUE(Word(Sjis(u"本語"), 1)->Match(mail));
    EXPECT_TRUE(Word(Sjis(u"日本語"), 3)->Match(mail));
    EXPECT_FALSE(Word(Sjis(u"英語"), 1)->Match(mail));
    EXPECT_FALSE(Word("GyRC", 1)->Match(mail));
    EXPECT_TRUE(Word<UserContainFromRule>(Sjis(u"山田"), 5)->Match(mail));
    EXPECT_TRUE(Word<UserContainFromRule>("<yamada@example.jp>", 6)->Match(mail));
    // To and Cc are matched as they stand, encoded words and all.
    EXPECT_FALSE(Word<UserContainToRule>(Sjis(u"山田"), 1)->Match(mail));
    EXPECT_TRUE(Word<UserContainToRule>("=?ISO-2022-JP?B?", 5)->Match(mail));
    EXPECT_FALSE(Word<UserContainCcRule>("b@example.com", 1)->Match(MailOf({"Cc: a@example.com, B@example.com"})));
    EXPECT_TRUE(Word<UserContainCcRule>("b@example.com", 1, false)->Match(MailOf({"Cc: a@example.com, B@example.com"})));
    // A folded Subject is one line.
    const EMail2 folded = MailOf({"Subject: =?ISO-2022-JP?B?GyRCRnxLXBsoQg==?=", "\t=?ISO-2022-JP?B?GyRCOGwbKEI=?="});
    EXPECT_TRUE(Word(Sjis(u"日本語"), 3)->Match(folded));
}

TEST(MailRuleMatch, BodyLinesDecodedOnce) {
    const struct {
        const char* what;
        EMail2 mail;
        std::string word;
        bool match;
    } cases[] = {
        {"ISO-2022-JP in base64",
         MailOf({"Content-Type: text/plain; charset=iso-2022-jp", "Content-Transfer-Encoding: base64"},
                {"GyRCRnxLXDhsGyhCDQo="}),
         Sjis(u"本語"), true},
        {"UTF-8 in base64, second line",
         MailOf({"Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: base64"},
                {"5L6h5qC844GvMTAw5YaG44Gn44GZDQrkuozooYznm64NCg=="}),
         Sjis(u"二行"), true},
        {"UTF-8 in base64, a word across lines",
         MailOf({"Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: base64"},
                {"5L6h5qC844GvMTAw5YaG44Gn44GZDQrkuozooYznm64NCg=="}),
         Sjis(u"です二"), false},
        {"UTF-8 in quoted-printable",
         MailOf({"Content-Type: text/plain; charset=utf-8", "Content-Transfer-Encoding: quoted-printable"},
                {"=E4=BC=9A=E8=AD=B0=E3=81=AE=E4=BA=88=E5=AE=9A"}),
         Sjis(u"予定"), true},
        {"the base64 text itself is not matched",
         MailOf({"Content-Type: text/plain; charset=iso-2022-jp", "Content-Transfer-Encoding: base64"},
                {"GyRCRnxLXDhsGyhCDQo="}),
         "GyRC", false},
        {"plain lines", MailOf({"Subject: s"}, {"first line", "second line"}), "second", true},
        {"Shift_JIS lines", MailOf({"Content-Type: text/plain; charset=shift_jis"}, {Sjis(u"会議です")}),
         Sjis(u"会議"), true},
        {"no body", MailOf({"Subject: s"}, {}), "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Word<WordContainMessageRule>(c.word, 1)->Match(c.mail), c.match) << c.what;
    }
    // "Does not occur" holds at the first line without the word.
    const EMail2 two = MailOf({"Subject: s"}, {"word here", "nothing"});
    EXPECT_TRUE(Word<WordContainMessageRule>("word", 2)->Match(two));
    EXPECT_FALSE(Word<WordContainMessageRule>("word", 2)->Match(MailOf({"Subject: s"}, {"word here", "word"})));
}

TEST(MailRuleMatch, XPriorityForms) {
    const struct {
        std::string field;
        std::int32_t value;
        bool match;
    } cases[] = {
        {"1 (Highest)", 1, true}, {"1 (Highest)", 2, false}, {"5 (Lowest)", 5, true},
        {"high", 1, true},        {"high", 2, true},         {"HIGH", 3, false},
        {"Normal", 3, true},      {"Normal", 2, false},      {"normal", 3, true},
        {"Low", 4, true},         {"low", 5, true},          {"Low", 3, false},
        {" 3", 3, false},  // its first character is the blank
        {"3", 3, true},           {"9", 9, false},           {"0", 0, false},
        {"Urgent", 1, false},     {"High ", 1, false},       {"", 3, false},
        {"   ", 3, false},
    };
    for (const auto& c : cases) {
        for (std::int32_t mode : {0, 1, 2}) {  // the mode is not consulted
            const auto rule = Value<PriorityMessageRule>(mode, c.value);
            EXPECT_EQ(rule->Match(MailOf({"X-Priority: " + c.field})), c.match)
                << "'" << c.field << "' value " << c.value << " mode " << mode;
        }
    }
    EXPECT_FALSE(Value<PriorityMessageRule>(0, 3)->Match(MailOf({"Subject: s"})));
    EXPECT_FALSE(Value<PriorityMessageRule>(0, 3)->Match(MailOf({"X-Priority: 3", "X-Priority: 3"})));
}

TEST(MailRuleMatch, SizeModes) {
    const EMail2 mail = MailOf({"Subject: s"}, {std::string(100, 'x')});
    const std::int32_t size = mail.size;
    ASSERT_GT(size, 100);
    const struct {
        std::int32_t mode, value;
        bool match;
    } cases[] = {
        {1, size - 1, true}, {1, size, false}, {1, -1, true},       {2, size + 1, true}, {2, size, false},
        {2, 0, false},       {0, 0, false},    {3, size - 1, false}, {-1, size + 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Value<MailSizeRule>(c.mode, c.value)->Match(mail), c.match) << c.mode << " " << c.value;
    }
    // The initial value: larger than 50 bytes.
    MailSizeRule larger;
    larger.SetMode(1);
    EXPECT_TRUE(larger.Match(mail));
    EXPECT_FALSE(larger.Match(MailOf({"A: b"}, {})));
}

TEST(MailRuleMatch, ContentTypeAndCharsetCodes) {
    const EMail2 mail = MailOf({"Content-Type: text/plain; charset=iso-2022-jp"});
    ASSERT_EQ(mail.contentType, MailContentType::TextPlain);
    ASSERT_EQ(mail.charset, MailCharset::Iso2022Jp);
    const struct {
        std::int32_t mode, value;
        bool type, charset;
    } cases[] = {
        {1, 1, true, true}, {1, 2, false, false}, {2, 2, true, true}, {2, 1, false, false},
        {0, 1, false, false}, {1, 0, false, false}, {2, 0, false, false}, {3, 1, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Value<ContentTypeMessageRule>(c.mode, c.value)->Match(mail), c.type) << c.mode << " " << c.value;
        EXPECT_EQ(Value<CharsetMessageRule>(c.mode, c.value)->Match(mail), c.charset) << c.mode << " " << c.value;
    }
    EXPECT_TRUE(Value<CharsetMessageRule>(1, 4)->Match(MailOf({"Content-Type: text/plain; charset=Shift_JIS"})));
    EXPECT_TRUE(Value<ContentTypeMessageRule>(1, 4)->Match(MailOf({"Content-Type: multipart/mixed; boundary=b"})));
}

TEST(MailRuleMatch, CombineModesWithOneTwoAndThreeConditions) {
    const EMail2 mail = MailOf({"Subject: yes"});
    const struct {
        std::vector<bool> conditions;
        std::int32_t mode;
        bool match;
    } cases[] = {
        {{true}, 0, true},   {{true}, 1, true},   {{true}, 2, true},   {{false}, 2, false}, {{false}, 1, false},
        {{true, true}, 0, false},  {{true, true}, 1, true},   {{true, false}, 1, false},
        {{true, false}, 2, true},  {{false, false}, 2, false}, {{false, true}, 2, true},   {{true, true}, 3, false},
        {{true, true, true}, 1, true},  {{true, true, false}, 1, false}, {{false, false, true}, 2, true},
        {{false, false, false}, 2, false}, {{true, true, true}, 0, false}, {{true, true, true}, -1, false},
    };
    for (const auto& c : cases) {
        Rule rule;
        rule.SetCombineMode(c.mode);
        for (std::size_t i = 0; i < c.conditions.size(); ++i) rule.SetCondition(i, Word(c.conditions[i] ? "yes" : "no", 1));
        EXPECT_EQ(rule.Match(mail), c.match) << c.conditions.size() << " conditions, mode " << c.mode;
    }
    Rule holed;
    holed.SetCondition(1, Word("yes", 1));
    EXPECT_FALSE(holed.Match(mail));  // no first condition
    EXPECT_EQ(holed.ConditionCount(), 2);
}

TEST(MailRuleMatch, TheFirstMatchingRuleDecides) {
    MailRuleSet set;
    EXPECT_FALSE(set.MatchMail(MailOf({"Subject: yes"})));  // no rules
    for (const char* word : {"one", "two"}) {
        auto rule = std::make_unique<Rule>();
        rule->SetCondition(0, Word(word, 1));
        set.Append(std::move(rule));
    }
    EXPECT_TRUE(set.MatchMail(MailOf({"Subject: two"})));
    EXPECT_TRUE(set.MatchMail(MailOf({"Subject: one"})));
    EXPECT_FALSE(set.MatchMail(MailOf({"Subject: three"})));
    EXPECT_TRUE(set.Match(MailOf({"Subject: one two"})));
}

TEST(MailRuleMatch, RuleFlagsReachWordConditionsOnly) {
    Rule rule;
    rule.SetCondition(0, Word("abc", 1));
    auto size = Value<MailSizeRule>(1, 10);
    size->SetKind(kSubjectWordRule);  // a value condition stored with a word kind
    rule.SetCondition(1, std::move(size));
    auto to = Word<UserContainToRule>("x", 1);
    to->SetKind(kMailSizeRule);  // a word condition stored with a value kind
    rule.SetCondition(2, std::move(to));
    rule.SetCaseSensitive(false);
    rule.SetWidthSensitive(false);
    EXPECT_FALSE(rule.IsCaseSensitive());
    const auto* subject = dynamic_cast<const WordRule*>(rule.GetCondition(0));
    EXPECT_FALSE(subject->IsCaseSensitive());
    EXPECT_FALSE(subject->IsWidthSensitive());
    const auto* other = dynamic_cast<const WordRule*>(rule.GetCondition(2));
    EXPECT_TRUE(other->IsCaseSensitive());
    EXPECT_TRUE(other->IsWidthSensitive());
    EXPECT_EQ(dynamic_cast<const MailSizeRule*>(rule.GetCondition(1))->GetValue(), 10);
    rule.Clear();
    EXPECT_EQ(rule.GetCombineMode(), 0);
    EXPECT_EQ(rule.ConditionCount(), 0);
}

TEST(MailRuleAddresses, ExtractionAndLists) {
    const struct {
        std::string text;
        bool ok;
        std::string address, domain;
    } cases[] = {
        {"Taro <taro@example.jp>", true, "taro@example.jp", "@example.jp"},
        {"taro@example.jp", true, "taro@example.jp", "@example.jp"},
        {"taro@example.jp (Taro Yamada)", true, "taro@example.jp", "@example.jp"},
        {"(Taro Yamada) taro @ example.jp", true, "taro@example.jp", "@example.jp"},
        {"taro@example.jp (Taro", true, "taro@example.jp (Taro", "@example.jp (Taro"},
        {"(only a comment@)", false, "", ""},
        {"no address", false, "", "no address"},
    };
    for (const auto& c : cases) {
        std::string address;
        EXPECT_EQ(MailRule::ExtractAddress(c.text, address), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(address, c.address) << c.text;
        }
        std::string domain;
        const bool hasAt = c.text.find('@') != std::string::npos;
        EXPECT_EQ(MailRule::ExtractDomain(c.text, domain), c.ok || !hasAt) << c.text;
        if (c.ok || !hasAt) {
            EXPECT_EQ(domain, c.domain) << c.text;
        }
    }
    std::vector<std::string> list;
    EXPECT_FALSE(MailRule::ExtractAddressList("a@x.jp, Bee <b@y.jp>, nobody,", list));
    EXPECT_EQ(list, (std::vector<std::string>{"a@x.jp", "b@y.jp"}));
    list.clear();
    EXPECT_TRUE(MailRule::ExtractDomainList("a@x.jp,example.org,", list));
    EXPECT_EQ(list, (std::vector<std::string>{"@x.jp", "example.org"}));
    list.clear();
    EXPECT_TRUE(MailRule::SplitList(" one , two\t,, three ,", list));
    EXPECT_EQ(list, (std::vector<std::string>{"one", "two", "", "three"}));
    list.clear();
    EXPECT_TRUE(MailRule::SplitList("", list));
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace pennaro::testing
