// The stored text of the mail rules: reading, writing and broken texts.
#include <gtest/gtest.h>

#include "servers/pop3proxy/MailConditions.h"
#include "servers/pop3proxy/MailRuleSet.h"
#include "servers/pop3proxy/tests/MailRuleTestKit.h"

namespace pennaro::testing {
namespace {

// A rule named R1 that matches a decoded Subject containing "abc", without
// regard to case or width, as the rule editor writes it.
const std::string kExampleText =
    "Rule\n{\n1\nR1\n0\n0\n1\nWordContainSubjectRule\n{\nWordRule\n{\nMailRule\n{\n0\n}\n3\nabc\n1\n0\n0\n}\n}\n}\n";

template <typename Condition>
const Condition& ConditionOf(const MailRuleSet& set, std::size_t rule, std::size_t index) {
    const auto* condition = dynamic_cast<const Condition*>(set.At(rule).GetCondition(index));
    if (!condition) throw std::runtime_error("condition of another class");
    return *condition;
}

std::string TextOf(const WordRule& rule) {
    std::string text;
    rule.GetText(text);
    return text;
}

TEST(RuleTextReader, NumbersFlagsAndSizedTexts) {
    const struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } numbers[] = {
        {"0", true, 0},           {" \n\t42 ", true, 42},         {"-7", true, -7},
        {"+7", true, 7},          {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"99999999999", false, 0},       {"12a", false, 0},
        {"+", false, 0},          {"+-3", false, 0},               {"", false, 0},
        {"x", false, 0},          {"--1", false, 0},              {"-+1", false, 0},
        {"-", false, 0},
    };
    for (const auto& row : numbers) {
        RuleTextReader in(row.text);
        std::int32_t value = 0;
        EXPECT_EQ(in.Number(value), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(value, row.value) << row.text;
        }
        EXPECT_EQ(in.Failed(), !row.ok) << row.text;
    }
    const struct {
        const char* text;
        bool ok;
        bool value;
    } flags[] = {{"0", true, false}, {"1", true, true}, {"2", false, false}, {"-1", false, false}, {"yes", false, false}};
    for (const auto& row : flags) {
        RuleTextReader in(row.text);
        bool value = !row.value;
        EXPECT_EQ(in.Flag(value), row.ok) << row.text;
        if (row.ok) {
            EXPECT_EQ(value, row.value) << row.text;
        }
    }
    const struct {
        std::string text;
        bool ok;
        std::string value;
    } sized[] = {
        {"3\nabc\n", true, "abc"},
        {"3\nabc", true, "abc"},        // exactly to the end
        {"0\n", true, ""},
        {"4\na\nb\n", true, "a\nb\n"},  // line ends are text
        {"3 a c", true, "a c"},         // any one character ends the number
        {"4\nabc", false, ""},          // one past the end
        {"3", false, ""},               // no line end after the number
        {"-1\nabc", false, ""},
        {"2147483647\nabc", false, ""},
    };
    for (const auto& row : sized) {
        RuleTextReader in(row.text);
        std::string value;
        EXPECT_EQ(in.SizedText(value), row.ok) << row.text;
        EXPECT_EQ(value, row.value) << row.text;
    }
}

TEST(RuleTextReader, AFailureIsFinalAndAMismatchIsNot) {
    RuleTextReader in("abc }x 5 x 6");
    EXPECT_FALSE(in.Tag("abd"));  // read, but not the tag
    EXPECT_FALSE(in.Failed());
    EXPECT_TRUE(in.Close());      // "}" by its first character
    std::int32_t number = 0;
    EXPECT_TRUE(in.Number(number));
    EXPECT_EQ(number, 5);
    EXPECT_FALSE(in.Number(number));  // "x" is no number: the reader fails
    EXPECT_TRUE(in.Failed());
    std::string token;
    EXPECT_FALSE(in.Token(token));  // and stays failed
    EXPECT_FALSE(in.AtEnd());
}

TEST(MailRuleSetText, TheExampleIsReadAndWrittenBackByteEqual) {
    MailRuleSet set;
    ASSERT_TRUE(set.Load(kExampleText));
    ASSERT_EQ(set.Size(), 1u);
    const Rule& rule = set.At(0);
    EXPECT_EQ(rule.GetCombineMode(), kCombineAll);
    EXPECT_EQ(rule.GetRuleName(), "R1");
    EXPECT_FALSE(rule.IsCaseSensitive());
    EXPECT_FALSE(rule.IsWidthSensitive());
    EXPECT_EQ(rule.ConditionCount(), 1);
    const auto& subject = ConditionOf<WordContainSubjectRule>(set, 0, 0);
    EXPECT_EQ(subject.GetKind(), kSubjectWordRule);
    EXPECT_EQ(TextOf(subject), "abc");
    EXPECT_EQ(subject.GetMode(), kWordContained);
    EXPECT_FALSE(subject.IsCaseSensitive());
    EXPECT_FALSE(subject.IsWidthSensitive());
    std::string saved;
    EXPECT_TRUE(set.Save(saved));
    EXPECT_EQ(saved, kExampleText);
    EXPECT_TRUE(set.MatchMail(MailOf({"Subject: xABCx"})));
    EXPECT_FALSE(set.MatchMail(MailOf({"Subject: xABx"})));
}

TEST(MailRuleSetText, AllNineKindsGoRoundTrip) {
    MailRuleSet set;
    const std::string japanese = Sjis(u"山田 太郎");
    {
        auto rule = std::make_unique<Rule>();
        rule->SetRuleName("words");
        rule->SetCombineMode(kCombineAny);
        auto subject = std::make_unique<WordContainSubjectRule>();
        subject->SetText("line one\nline two");
        subject->SetMode(kWordContained);
        subject->SetCaseSensitive(false);
        auto from = std::make_unique<UserContainFromRule>();
        from->SetText(japanese);
        from->SetMode(kWordAtStart);
        from->SetWidthSensitive(false);
        auto body = std::make_unique<WordContainMessageRule>();
        body->SetText(" Rule { } 3\n");  // tokens of the form inside a text
        body->SetMode(kWordNotContained);
        rule->SetCondition(0, std::move(subject));
        rule->SetCondition(1, std::move(from));
        rule->SetCondition(2, std::move(body));
        set.Append(std::move(rule));
    }
    {
        auto rule = std::make_unique<Rule>();
        rule->SetRuleName("values");
        rule->SetCaseSensitive(false);
        auto type = std::make_unique<ContentTypeMessageRule>();
        type->SetMode(1);
        type->SetValue(1);
        auto charset = std::make_unique<CharsetMessageRule>();
        charset->SetMode(2);
        charset->SetValue(4);
        auto size = std::make_unique<MailSizeRule>();
        size->SetMode(1);
        size->SetValue(1234);
        rule->SetCondition(0, std::move(type));
        rule->SetCondition(1, std::move(charset));
        rule->SetCondition(2, std::move(size));
        set.Append(std::move(rule));
    }
    {
        auto rule = std::make_unique<Rule>();
        rule->SetRuleName("more");
        rule->SetWidthSensitive(false);
        auto priority = std::make_unique<PriorityMessageRule>();
        priority->SetValue(-2);
        auto to = std::make_unique<UserContainToRule>();
        to->SetText("a@example.com, b@example.com");
        to->SetMode(kWordEqual);
        auto cc = std::make_unique<UserContainCcRule>();
        cc->SetText("@example.org");
        cc->SetMode(kWordAtEnd);
        rule->SetCondition(0, std::move(priority));
        rule->SetCondition(1, std::move(to));
        rule->SetCondition(2, std::move(cc));
        set.Append(std::move(rule));
    }
    std::string saved;
    ASSERT_TRUE(set.Save(saved));
    EXPECT_NE(saved.find("MailSizeRule\n{\nMailRule\n{\n5\n}\n1\n1234\n}\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("WordContainSubjectRule\n{\nWordRule\n{\nMailRule\n{\n0\n}\n17\nline one\nline two\n1\n0\n1\n}\n}\n"),
              std::string::npos)
        << saved;

    MailRuleSet loaded;
    ASSERT_TRUE(loaded.Load(saved));
    ASSERT_EQ(loaded.Size(), 3u);
    EXPECT_EQ(loaded.At(0).GetRuleName(), "words");
    EXPECT_EQ(loaded.At(0).GetCombineMode(), kCombineAny);
    EXPECT_EQ(TextOf(ConditionOf<WordContainSubjectRule>(loaded, 0, 0)), "line one\nline two");
    EXPECT_FALSE(ConditionOf<WordContainSubjectRule>(loaded, 0, 0).IsCaseSensitive());
    EXPECT_TRUE(ConditionOf<WordContainSubjectRule>(loaded, 0, 0).IsWidthSensitive());
    EXPECT_EQ(TextOf(ConditionOf<UserContainFromRule>(loaded, 0, 1)), japanese);
    EXPECT_EQ(ConditionOf<UserContainFromRule>(loaded, 0, 1).GetMode(), kWordAtStart);
    EXPECT_FALSE(ConditionOf<UserContainFromRule>(loaded, 0, 1).IsWidthSensitive());
    EXPECT_EQ(TextOf(ConditionOf<WordContainMessageRule>(loaded, 0, 2)), " Rule { } 3\n");
    EXPECT_EQ(ConditionOf<WordContainMessageRule>(loaded, 0, 2).GetKind(), kBodyWordRule);
    EXPECT_FALSE(loaded.At(1).IsCaseSensitive());
    EXPECT_TRUE(loaded.At(1).IsWidthSensitive());
    EXPECT_EQ(ConditionOf<ContentTypeMessageRule>(loaded, 1, 0).GetValue(), 1);
    EXPECT_EQ(ConditionOf<CharsetMessageRule>(loaded, 1, 1).GetMode(), 2);
    EXPECT_EQ(ConditionOf<CharsetMessageRule>(loaded, 1, 1).GetValue(), 4);
    EXPECT_EQ(ConditionOf<MailSizeRule>(loaded, 1, 2).GetValue(), 1234);
    EXPECT_EQ(ConditionOf<MailSizeRule>(loaded, 1, 2).GetKind(), kMailSizeRule);
    EXPECT_FALSE(loaded.At(2).IsWidthSensitive());
    EXPECT_EQ(ConditionOf<PriorityMessageRule>(loaded, 2, 0).GetValue(), -2);
    EXPECT_EQ(ConditionOf<PriorityMessageRule>(loaded, 2, 0).GetKind(), kPriorityRule);
    EXPECT_EQ(TextOf(ConditionOf<UserContainToRule>(loaded, 2, 1)), "a@example.com, b@example.com");
    EXPECT_EQ(ConditionOf<UserContainToRule>(loaded, 2, 1).GetMode(), kWordEqual);
    EXPECT_EQ(ConditionOf<UserContainCcRule>(loaded, 2, 2).GetMode(), kWordAtEnd);
    EXPECT_EQ(ConditionOf<UserContainCcRule>(loaded, 2, 2).GetKind(), kCcWordRule);
    std::string again;
    EXPECT_TRUE(loaded.Save(again));
    EXPECT_EQ(again, saved);
}

TEST(MailRuleSetText, ConditionsKeepTheKindAndFlagsStoredWithThem) {
    // The stored kind is taken as it stands; the rule's flags are its own.
    MailRuleSet set;
    ASSERT_TRUE(set.Load(RuleText(2, "k", 2,
                                  WordConditionText("UserContainFromRule", 7, "x", 1, true, false) +
                                      "MailSizeRule\n{\nMailRule\n{\n0\n}\n2\n-5\n}\n")));
    const auto& from = ConditionOf<UserContainFromRule>(set, 0, 0);
    EXPECT_EQ(from.GetKind(), kToWordRule);
    EXPECT_TRUE(from.IsCaseSensitive());
    EXPECT_FALSE(from.IsWidthSensitive());
    EXPECT_FALSE(set.At(0).IsCaseSensitive());
    const auto& size = ConditionOf<MailSizeRule>(set, 0, 1);
    EXPECT_EQ(size.GetKind(), kSubjectWordRule);
    EXPECT_EQ(size.GetMode(), 2);
    EXPECT_EQ(size.GetValue(), -5);
}

TEST(MailRuleSetText, BrokenTextsKeepTheRulesBeforeThem) {
    const std::string good = kExampleText;
    const std::string head = "Rule\n{\n1\nR2\n0\n0\n1\nWordContainSubjectRule\n{\nWordRule\n{\nMailRule\n{\n0\n}\n";
    const struct {
        const char* what;
        std::string text;
        bool loaded;
        std::size_t rules;
    } cases[] = {
        {"empty", "", true, 0},
        {"only white space", " \n\t\r\n", true, 0},
        {"two good rules", good + good, true, 2},
        {"white space around", "\n  " + good + "\r\n\n" + good + "  ", true, 2},
        {"a foreign token", good + "Rules\n", false, 1},
        {"lower-case tag", good + "rule\n", false, 1},
        {"breaks off", good + head, false, 1},
        {"breaks off in the text", good + head + "10\nabc", false, 1},
        {"negative length", good + head + "-1\nabc\n1\n0\n0\n}\n}\n}\n", false, 1},
        {"length past the end", good + head + "4000000\nabc\n1\n0\n0\n}\n}\n}\n", false, 1},
        {"largest length", good + head + "2147483647\nabc\n1\n0\n0\n}\n}\n}\n", false, 1},
        {"length beyond 32 bits", good + head + "4294967299\nabc\n1\n0\n0\n}\n}\n}\n", false, 1},
        {"text shorter than its length", good + head + "5\nabc\n1\n0\n0\n}\n}\n}\n", false, 1},
        {"a flag of 2", good + "Rule\n{\n1\nf\n2\n0\n0\n}\n", false, 1},
        {"no opening brace", good + "Rule\n1\nR\n0\n0\n0\n}\n", false, 1},
        {"opening token by its first character", good + "Rule\n{x\n1\nR1\n0\n0\n0\n}y\n", true, 2},
        {"an empty name reads the next flag as the name", good + "Rule\n{\n1\n\n0\n0\n0\n}\n", false, 1},
        {"unknown class with its body", good + RuleText(1, "u", 1, WordConditionText("WordContainSubject", 0, "abc", 1, 0, 0)),
         false, 1},
        {"class names keep their case", good + RuleText(1, "u", 1, WordConditionText("wordcontainsubjectrule", 0, "a", 1, 0, 0)),
         false, 1},
    };
    for (const auto& row : cases) {
        MailRuleSet set;
        set.Append(std::make_unique<Rule>());  // Load replaces what was there
        EXPECT_EQ(set.Load(row.text), row.loaded) << row.what;
        ASSERT_EQ(set.Size(), row.rules) << row.what;
        for (std::size_t i = 0; i < set.Size(); ++i) {
            EXPECT_TRUE(set.At(i).GetRuleName() == "R1" || !row.loaded) << row.what;
        }
    }
}

TEST(MailRuleSetText, ConditionCountsAndUnknownClassNames) {
    const std::string subject = WordConditionText("WordContainSubjectRule", 0, "abc", 1, false, false);
    {
        // An unknown name alone leaves its condition absent: the rule is
        // read and matches nothing.
        MailRuleSet set;
        ASSERT_TRUE(set.Load(RuleText(2, "u", 1, "NoSuchRule\n")));
        EXPECT_EQ(set.At(0).GetCondition(0), nullptr);
        EXPECT_FALSE(set.MatchMail(MailOf({"Subject: abc"})));
        std::string saved;
        EXPECT_TRUE(set.Save(saved));
        EXPECT_EQ(saved, RuleText(2, "u", 0, ""));
    }
    {
        // A count above three reads three; zero reads none.
        MailRuleSet set;
        ASSERT_TRUE(set.Load(RuleText(1, "many", 7, subject + subject + subject) + RuleText(1, "none", 0, "")));
        EXPECT_EQ(set.At(0).ConditionCount(), 3);
        EXPECT_EQ(set.At(1).ConditionCount(), 0);
        EXPECT_TRUE(set.MatchMail(MailOf({"Subject: ABC"})));
    }
    {
        // A negative count reads none.
        MailRuleSet set;
        ASSERT_TRUE(set.Load(RuleText(1, "neg", -1, "")));
        EXPECT_EQ(set.At(0).ConditionCount(), 0);
    }
    {
        // A condition whose own tags do not read is kept as far as it got
        // (here: nothing but its class); the rule reads on.
        MailRuleSet set;
        ASSERT_TRUE(set.Load(RuleText(1, "bad", 1, "WordContainSubjectRule\n{\nNotWordRule\n")));
        ASSERT_EQ(set.Size(), 1u);
        const auto& subject = ConditionOf<WordContainSubjectRule>(set, 0, 0);
        EXPECT_EQ(subject.GetMode(), kWordUnset);
        EXPECT_FALSE(set.MatchMail(MailOf({"Subject: NotWordRule"})));
    }
}

TEST(MailRuleSetText, ANameThatCannotBeReadBackMakesSaveFalse) {
    for (const std::string name : {"", "two words", "tab\there"}) {
        MailRuleSet set;
        auto rule = std::make_unique<Rule>();
        rule->SetRuleName(name);
        set.Append(std::move(rule));
        std::string saved;
        EXPECT_FALSE(set.Save(saved)) << name;
        EXPECT_EQ(saved, "Rule\n{\n1\n" + name + "\n1\n1\n0\n}\n");  // the form is written all the same
        MailRuleSet reread;
        EXPECT_FALSE(reread.Load(saved) && reread.Size() == 1 && reread.At(0).GetRuleName() == name) << name;
    }
}

TEST(MailRuleSetText, ValidityOfConditions) {
    WordContainSubjectRule word;
    EXPECT_EQ(word.GetMode(), kWordUnset);
    EXPECT_TRUE(word.IsCaseSensitive() && word.IsWidthSensitive());
    EXPECT_FALSE(word.IsValid());
    word.SetText("a");
    EXPECT_FALSE(word.IsValid());
    word.SetMode(kWordContained);
    EXPECT_TRUE(word.IsValid());
    word.SetText("");
    EXPECT_FALSE(word.IsValid());

    MailSizeRule size;
    EXPECT_EQ(size.GetValue(), 50);
    EXPECT_FALSE(size.IsValid());
    size.SetMode(1);
    size.SetValue(0);
    EXPECT_TRUE(size.IsValid());  // a size condition needs a mode only

    ContentTypeMessageRule type;
    EXPECT_EQ(type.GetValue(), 0);
    type.SetMode(1);
    EXPECT_FALSE(type.IsValid());
    type.SetValue(2);
    EXPECT_TRUE(type.IsValid());
}

TEST(MailRuleSetText, EveryClassNameMakesItsCondition) {
    const struct {
        const char* name;
        std::int32_t kind;
    } classes[] = {
        {"WordContainSubjectRule", kSubjectWordRule}, {"UserContainFromRule", kFromWordRule},
        {"WordContainMessageRule", kBodyWordRule},    {"ContentTypeMessageRule", kContentTypeRule},
        {"CharsetMessageRule", kCharsetRule},         {"MailSizeRule", kMailSizeRule},
        {"PriorityMessageRule", kPriorityRule},       {"UserContainToRule", kToWordRule},
        {"UserContainCcRule", kCcWordRule},
    };
    for (const auto& c : classes) {
        auto condition = CreateMailRule(c.name);
        ASSERT_NE(condition, nullptr) << c.name;
        EXPECT_EQ(condition->GetKind(), c.kind) << c.name;
        std::string text;
        RuleTextWriter out(text);
        condition->Write(out);
        EXPECT_EQ(text.substr(0, text.find('\n')), c.name);
    }
    EXPECT_EQ(CreateMailRule("MailRule"), nullptr);
    EXPECT_EQ(CreateMailRule("WordRule"), nullptr);
    EXPECT_EQ(CreateMailRule(""), nullptr);
}

}  // namespace
}  // namespace pennaro::testing
