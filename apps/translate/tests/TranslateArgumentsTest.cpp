#include <gtest/gtest.h>

#include <stdexcept>

#include "apps/translate/TranslateFilter.h"
#include "engine/ej/entry/DefaultOptions.h"

namespace pennaro {
namespace {

TEST(TranslateArgumentsTest, SwitchesReplaceTheDataFolderFiles) {
    const TranslateArguments args = ParseTranslateArguments(
        {"--politeness", "Dearu", "--dictionary", "a.sdej", "--dictionary", "b.sdej", "--rules",
         "r.dat", "--align"});
    EXPECT_EQ(args.politeness, kWrittenStyle);
    EXPECT_TRUE(args.align);
    const CoreDataPaths paths = PathsFor(args, "/d");
    EXPECT_EQ(paths.dictionaries, (std::vector<std::string>{"a.sdej", "b.sdej"}));
    EXPECT_EQ(paths.rules, "r.dat");
    EXPECT_EQ(paths.grammar, "/d/EJGrammar.dat");
    EXPECT_EQ(PathsFor({}, "/d").dictionaries,
              std::vector<std::string>{"/d/Quillon E to J Dictionary.sdej"});
}

TEST(TranslateArgumentsTest, BadSwitchesAreRefused) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--politeness", "keigo"}, {"--politeness"}, {"--grammar"}, {"-x"}, {"text"}})
        EXPECT_THROW(ParseTranslateArguments(args), std::invalid_argument) << args[0];
}

}  // namespace
}  // namespace pennaro
