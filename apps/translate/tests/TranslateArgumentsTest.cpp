#include <gtest/gtest.h>

#include <stdexcept>

#include "apps/translate/TranslateFilter.h"
#include "engine/ej/entry/DefaultOptions.h"
#include "engine/ej/output/OutputString.h"

namespace pennaro {
namespace {

TEST(TranslateArgumentsTest, SwitchesReplaceTheDataFolderFiles) {
    const TranslateArguments args = ParseTranslateArguments(
        {"--politeness", "Dearu", "--dictionary", "a.sdej", "--user-dictionary", "u.MQUEJ",
         "--dictionary", "b.sdej", "--rules", "r.dat", "--align", "--user-dictionary=v.MQUEJ", "--report"});
    EXPECT_EQ(args.politeness, kWrittenStyle);
    EXPECT_EQ(args.dictionaries, (std::vector<std::string>{"a.sdej", "b.sdej"}));
    EXPECT_EQ(args.userDictionaries, (std::vector<std::string>{"u.MQUEJ", "v.MQUEJ"}));
    EXPECT_TRUE(args.align);
    EXPECT_TRUE(args.report);
    EXPECT_FALSE(ParseTranslateArguments({"text"}).report);
    const CoreDataPaths paths = PathsFor(args, "/d");
    EXPECT_EQ(paths.dictionaries, (std::vector<std::string>{"a.sdej", "b.sdej"}));
    EXPECT_EQ(paths.rules, "r.dat");
    EXPECT_EQ(paths.grammar, "/d/EJGrammar.dat");
    EXPECT_EQ(PathsFor({}, "/d").dictionaries,
              std::vector<std::string>{"/d/Quillon E to J Dictionary.sdej"});
}

TEST(TranslateArgumentsTest, BadSwitchesAreRefused) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"--politeness", "keigo"},
                                                                  {"--politeness"},
                                                                  {"--grammar"},
                                                                  {"-x"},
                                                                  {"text", "-x"},
                                                                  {"--file"},
                                                                  {"--user-dictionary"},
                                                                  {"--align=yes"},
                                                                  {"--report=yes"},
                                                                  {"--politeness=keigo"},
                                                                  {"--proper-nouns", "katakana"},
                                                                  {"--proper-nouns"}})
        EXPECT_THROW(ParseTranslateArguments(args), std::invalid_argument) << args[0];
}

TEST(TranslateArgumentsTest, ProperNounModes) {
    EXPECT_FALSE(ParseTranslateArguments({"text"}).properNouns);
    EXPECT_EQ(ParseTranslateArguments({"--proper-nouns", "english"}).properNouns, kProperNounsEnglish);
    EXPECT_EQ(ParseTranslateArguments({"--proper-nouns=japanese"}).properNouns, kProperNounsJapanese);
    EXPECT_EQ(ParseTranslateArguments({"--proper-nouns", "both"}).properNouns, kProperNounsBoth);
}

// Operands are texts, in order with the files; switches anywhere before "--".
TEST(TranslateArgumentsTest, OperandsAndFilesInOrder) {
    using Kind = TranslateInput::Kind;
    const TranslateInput a{Kind::Text, "I read a book."}, b{Kind::Text, "The cat sleeps."};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<TranslateInput> inputs;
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
    for (const Case& c : cases) {
        const TranslateArguments parsed = ParseTranslateArguments(c.args);
        EXPECT_EQ(parsed.inputs, c.inputs) << c.name;
        EXPECT_EQ(parsed.align, c.align) << c.name;
    }
}

TEST(TranslateArgumentsTest, AttachedValuesVersionAndHelp) {
    const TranslateArguments args =
        ParseTranslateArguments({"--politeness=da", "--dictionary=a=b.sdej", "--version", "--help"});
    EXPECT_EQ(args.politeness, kPlainStyle);
    EXPECT_EQ(args.dictionaries, std::vector<std::string>{"a=b.sdej"});
    EXPECT_TRUE(args.version);
    EXPECT_TRUE(args.help);
    EXPECT_NE(TranslateVersionText().find("pennaro-translate 6."), std::string::npos);
    for (const char* said : {"UTF-8", "polite (the default)", "one sentence", "--file"})
        EXPECT_NE(std::string(kTranslateUsage).find(said), std::string::npos) << said;
}

}  // namespace
}  // namespace pennaro
