/*
 * Checks how ParseTranslateArguments turns a list of command-line strings into preference pairs,
 * job limits, dictionaries, inputs and a source language, without running a translation. Bad
 * values and forbidden combinations have to end in std::invalid_argument. Preferences,
 * dictionaries and inputs are compared as whole lists, so their order counts as well as their
 * content.
 */
#include "apps/translate/TranslateArguments.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pennaro {
namespace {

using Preferences = std::vector<std::pair<std::string, std::string>>;

TEST(TranslateArgumentsTest, SwitchesBecomePreferencesInOrder) {
    // A value may be the next argument or follow an equals sign. --pref is cut at its first one,
    // so Dictionary_0=a=b.sdej gives the tag Dictionary_0 and the value a=b.sdej.
    const TranslateArguments args = ParseTranslateArguments(
        {"--politeness", "Dearu", "--pref", "DigitTranslation=ASCII", "--proper-nouns=both",
         "--pref=Dictionary_0=a=b.sdej", "--align", "--report", "--data", "fixtures"});
    // Pairs from --politeness and --proper-nouns stand among the --pref pairs where the command
    // line put them, and the keyword both arrives as JapEng.
    EXPECT_EQ(args.preferences, (Preferences{{"Politeness", "Dearu"},
                                             {"DigitTranslation", "ASCII"},
                                             {"ProperNouns", "JapEng"},
                                             {"Dictionary_0", "a=b.sdej"}}));
    EXPECT_EQ(args.dataFolder, "fixtures");
    EXPECT_TRUE(args.align);
    EXPECT_TRUE(args.report);
    EXPECT_FALSE(args.prose);
    const TranslateArguments plain = ParseTranslateArguments({"text"});
    EXPECT_FALSE(plain.report);
    EXPECT_FALSE(plain.dataFolder);
    EXPECT_TRUE(plain.preferences.empty());
    // These defaults are 1048576 and 8388608, numbers the usage text is also searched for below,
    // so a changed default has to be changed there too.
    EXPECT_EQ(plain.jobs.threshold, std::size_t{1} << 20);
    EXPECT_EQ(plain.jobs.cap, std::size_t{8} << 20);
}

TEST(TranslateArgumentsTest, ProperNounModesAndJobLimits) {
    const struct {
        const char* keyword;
        const char* preference;
    } modes[] = {{"english", "English"}, {"japanese", "Japanese"}, {"both", "JapEng"}};
    for (const auto& mode : modes) {
        EXPECT_EQ(ParseTranslateArguments({"--proper-nouns", mode.keyword}).preferences,
                  (Preferences{{"ProperNouns", mode.preference}}));
    }
    const TranslateArguments jobs =
        ParseTranslateArguments({"--prose", "--job-threshold", "20000", "--job-cap=40000"});
    EXPECT_TRUE(jobs.prose);
    EXPECT_EQ(jobs.jobs.threshold, 20000u);
    EXPECT_EQ(jobs.jobs.cap, 40000u);
}

TEST(TranslateArgumentsTest, UserDictionariesInTheOrderGiven) {
    const TranslateArguments parsed = ParseTranslateArguments(
        {"--user-dictionary", "a.MQUEJ", "text", "--user-dictionary=/b/c.MQUEJ"});
    EXPECT_EQ(parsed.userDictionaries, (std::vector<std::string>{"a.MQUEJ", "/b/c.MQUEJ"}));
    EXPECT_TRUE(ParseTranslateArguments({"text"}).userDictionaries.empty());
}

// The rows cover missing and empty values, a value given to a plain flag such as --align=yes,
// unknown keywords and bad numbers. A threshold of 50 with a cap of 40 fails because the cap may
// not lie below the threshold. A text ahead of -x does not turn it into an operand.
TEST(TranslateArgumentsTest, BadSwitchesAreRefused) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--politeness", "keigo"},
             {"--politeness"},
             {"-x"},
             {"text", "-x"},
             {"--file"},
             {"--align=yes"},
             {"--report=yes"},
             {"--prose=yes"},
             {"--politeness=keigo"},
             {"--proper-nouns", "katakana"},
             {"--proper-nouns"},
             {"--pref", "NoValue"},
             {"--pref", "=value"},
             {"--data"},
             {"--data="},
             {"--user-dictionary"},
             {"--user-dictionary="},
             {"--job-threshold", "0"},
             {"--job-threshold", "12k"},
             {"--job-cap", "-5"},
             {"--job-threshold", "50", "--job-cap", "40"},
             // Replaced by the engine's preferences and --data.
             {"--dictionary", "a.sdej"},
             {"--grammar", "g.dat"},
             {"--rules", "r.dat"}})
        EXPECT_THROW(ParseTranslateArguments(args), std::invalid_argument) << args[0];
}

// Operands are texts, in order with the files; switches anywhere before "--".
TEST(TranslateArgumentsTest, OperandsAndFilesInOrder) {
    using Kind = TranslateInput::Kind;
    const TranslateInput a{Kind::Text, "I read a book."}, b{Kind::Text, "The cat sleeps."};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<TranslateInput> inputs;
        // True only for the row that passes --align as a switch; after -- the same word is a text,
        // so align has to stay false there.
        bool align = false;
    } cases[] = {
        {"none", {}, {}},
        {"one text", {"I read a book."}, {a}},
        {"several texts", {"I read a book.", "The cat sleeps."}, {a, b}},
        {"switch after a text", {"I read a book.", "--align"}, {a}, true},
        {"dash dash then dash x", {"--", "-x", "--align"}, {{Kind::Text, "-x"}, {Kind::Text, "--align"}}},
        {"files twice", {"--file", "one.txt", "--file=-"}, {{Kind::File, "one.txt"}, {Kind::File, "-"}}},
        {"texts and files in order",
         {"I read a book.", "--file", "f", "The cat sleeps."},
         {a, {Kind::File, "f"}, b}},
        {"a lone dash is a text", {"-"}, {{Kind::Text, "-"}}},
        {"an empty text", {""}, {{Kind::Text, ""}}},
    };
    // An empty argument is kept as an input, so one empty string gives one text where no arguments
    // give none. A lone dash is a text as an operand but a file name after --file.
    for (const Case& c : cases) {
        const TranslateArguments parsed = ParseTranslateArguments(c.args);
        EXPECT_EQ(parsed.inputs, c.inputs) << c.name;
        EXPECT_EQ(parsed.align, c.align) << c.name;
    }
}

TEST(TranslateArgumentsTest, VersionAndHelp) {
    // Parsing only records the two flags: it does not stop at --version, and no input is needed.
    const TranslateArguments args = ParseTranslateArguments({"--version", "--help"});
    EXPECT_TRUE(args.version);
    EXPECT_TRUE(args.help);
    EXPECT_NE(TranslateVersionText().find("pennaro-translate 6."), std::string::npos);
    for (const char* said : {"UTF-8", "polite (the default)", "--file", "--prose", "--data DIR",
                             "1048576", "8388608", "in this process", "--pref TAG=VALUE"})
        EXPECT_NE(std::string(kTranslateUsage).find(said), std::string::npos) << said;
}

TEST(TranslateArgumentsTest, TheSourceLanguage) {
    const struct {
        std::vector<std::string> args;
        SourceLanguage from;
    } cases[] = {
        {{"text"}, SourceLanguage::Auto},
        {{"--from", "auto", "text"}, SourceLanguage::Auto},
        {{"--from=auto-line"}, SourceLanguage::AutoLine},
        {{"--from", "ja", "--align", "--data", "d"}, SourceLanguage::Japanese},
        {{"--from", "en", "--politeness", "da", "--prose", "--report"}, SourceLanguage::English},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseTranslateArguments(c.args).from, c.from) << c.args[0];
    // Pages take their direction at run time: --html goes with any --from.
    EXPECT_EQ(ParseTranslateArguments({"--html", "--from", "ja"}).from, SourceLanguage::Japanese);
    // The identifier begins with a dash, yet it is taken as the value of --sgml and not refused as
    // an unknown switch.
    EXPECT_EQ(ParseTranslateArguments({"--sgml", "-//X//DTD Y//EN"}).from, SourceLanguage::Auto);
    EXPECT_THROW(ParseTranslateArguments({"--from", "de"}), std::invalid_argument);
    EXPECT_THROW(ParseTranslateArguments({"--from"}), std::invalid_argument);
}

TEST(TranslateArgumentsTest, SwitchesOfEnglishAloneAreRefusedWithJapaneseByName) {
    for (const std::string name : {"--politeness=da", "--proper-nouns=both", "--pref=A=B", "--prose", "--report",
                                    "--user-dictionary=w.MQUEJ"}) {
        // Cuts --pref=A=B to --pref. --prose has no equals sign, so find gives npos and substr
        // returns the whole name.
        const std::string bare = name.substr(0, name.find('='));
        // EXPECT_THROW would not do here, because the message is read too: it has to name the
        // switch that was refused.
        try {
            ParseTranslateArguments({"--from", "ja", name, "猫"});
            ADD_FAILURE() << name << " was taken with --from ja";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(bare), std::string::npos) << e.what();
        }
        // Either order, and fine in the other directions.
        EXPECT_THROW(ParseTranslateArguments({name, "--from=ja"}), std::invalid_argument);
        // With auto the text may still turn out to be English, so these switches are refused only
        // when Japanese is named.
        EXPECT_NO_THROW(ParseTranslateArguments({name, "--from=auto"}));
        EXPECT_NO_THROW(ParseTranslateArguments({name, "--from=en"}));
    }
}

}  // namespace
}  // namespace pennaro
