#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <thread>

#include "engine/common/ListFileCache.h"
#include "engine/ej/service/DictionaryListFiles.h"
#include "engine/je/service/tests/JeServiceFixture.h"
#include "engine/je/wrapper/JeDictionaryInformationFiles.h"
#include "platform/testsupport/Sjis.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::je::testing {
namespace {

using Texts = std::vector<std::u16string>;

class DictionaryInformationFilesTest : public JeProgramFolderTest {};

TEST_F(DictionaryInformationFilesTest, EachFilesLineRules) {
    UseProgramFolder("rules", pennaro::test::Sjis("transac.jud\r\n\r\nＭｉｘｅｄ辞書.jud\r\n").c_str(),
                     "file:///Mine.MQUJE\r\nbuiltin://Extra.sdje\r\n",
                     pennaro::test::Sjis("law.mqtje\t法律\r\nnotab\r\n\t名前なし\r\nEmpty.MQTJE\t\r\n"
                                         "med.mqtje\t医学\t辞書\r\n").c_str());
    EXPECT_EQ(ReadBuiltInDictionaryNames(), (Texts{u"TRANSAC.JUD", u"ＭＩＸＥＤ辞書.JUD"}));
    EXPECT_EQ(ReadDefaultDictionaryList(), (Texts{u"file:///Mine.MQUJE", u"builtin://Extra.sdje"}));
    const TechnicalDictionaryNames technical = ReadTechnicalDictionaryNames();
    EXPECT_EQ(technical.fileNames, (Texts{u"LAW.MQTJE", u"MED.MQTJE"}));
    EXPECT_EQ(technical.displayNames, (Texts{u"法律", u"医学\t辞書"}));
}

TEST_F(DictionaryInformationFilesTest, MissingFilesGiveEmptyLists) {
    UseProgramFolder("missing", nullptr, nullptr, nullptr);
    EXPECT_TRUE(ReadBuiltInDictionaryNames().empty());
    EXPECT_TRUE(ReadDefaultDictionaryList().empty());
    EXPECT_TRUE(ReadTechnicalDictionaryNames().fileNames.empty());
}

TEST_F(DictionaryInformationFilesTest, EightThreadsReadEachFileOnce) {
    const std::string folder = UseProgramFolder("threads", "a.jud\r\n", "file:///A.MQUJE\r\n", "t.mqtje\tT\r\n");
    // The E-to-J engine's lists in the same program folder hold other lines.
    pennaro::testing::WriteTestFile(folder + "/BuiltIn.zrinf", "builtin://Ej.sdej\r\n");
    pennaro::testing::WriteTestFile(folder + "/Default.zrinf", "ej.mquej\r\n");
    pennaro::testing::WriteTestFile(folder + "/TechDicts.zrinf", "Ej.td\tEJ\r\n");
    const std::size_t before = ListFileReadCount();
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    struct Seen {
        Texts builtIn, defaults, technical, ejDefaults;
    };
    std::vector<Seen> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            seen[t].builtIn = ReadBuiltInDictionaryNames();
            seen[t].defaults = ReadDefaultDictionaryList();
            seen[t].technical = ReadTechnicalDictionaryNames().displayNames;
            seen[t].ejDefaults = GetDefaultDictionaryList();
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(ListFileReadCount(), before + 4) << "three J-to-E files and one E-to-J file, each once";
    for (const Seen& s : seen) {
        EXPECT_EQ(s.builtIn, Texts{u"A.JUD"});
        EXPECT_EQ(s.defaults, Texts{u"file:///A.MQUJE"});
        EXPECT_EQ(s.technical, Texts{u"T"});
        EXPECT_EQ(s.ejDefaults, Texts{u"ej.mquej"});
    }
}

TEST(JeBuildDataTest, TheBuildsProgramFolderHasTheListFiles) {
    for (const char* file : {kJeBuiltInListFile, kJeDefaultListFile, kJeTechnicalListFile}) {
        EXPECT_TRUE(std::filesystem::exists(std::string(PENNARO_TEST_DATA_DIR) + "/je/" + file)) << file;
    }
}

}  // namespace
}  // namespace pennaro::je::testing
