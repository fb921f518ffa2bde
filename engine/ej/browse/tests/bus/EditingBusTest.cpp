// Editing user dictionaries through the activated engine server from client
// processes: changes reach a watcher of another process and a translator
// reading the same file; a server or a client killed in the middle of a run
// of changes loses nothing that was answered S_OK.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include "engine/ej/browse/tests/BrowsingFixture.h"
#include "engine/common/tests/bus/ServerProcesses.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/testsupport/ProgramRun.h"
#include "platform/testsupport/ServerRegistration.h"

namespace pennaro::browse::testing {
namespace {

class EditingBus : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        RegisterBuiltServer(EJ_ENGINE_SERVER);
        users_ = GetUserDataFolder(kUserDictionaryFolder);
        EnsureFolder(users_);
        path_ = users_ + "/edit.MQUEJ";
    }
    void TearDown() override { CoUninitialize(); }

    std::vector<std::u16string> Stored() {
        std::vector<std::u16string> words;
        UDFile_EX_50 store(path_, false);
        for (auto at = store.Begin(); !at.AtEnd(); at.Advance()) words.push_back(at.Current().SourceForm(0));
        return words;
    }
    static bool Has(const std::vector<std::u16string>& words, const std::u16string& word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    }

    std::string users_, path_;
};

TEST_F(EditingBus, ChangesReachAWatcherAndATranslator) {
    ChildProcess editor(EDITING_BUS_CLIENT, {path_});
    ASSERT_EQ(editor.ReadLine(), "ready");
    editor.WriteLine("create");
    ASSERT_EQ(editor.ReadLine(), "created 00000000");
    ChildProcess watcher(EDITING_BUS_CLIENT, {path_});
    ASSERT_EQ(watcher.ReadLine(), "ready");
    watcher.WriteLine("watch");
    ASSERT_EQ(watcher.ReadLine(), "watching 00000000");

    editor.WriteLine("add zorblat ゾルブラット");
    ASSERT_EQ(editor.ReadLine(), "added 00000000");
    EXPECT_EQ(watcher.ReadLine(), "event file:///edit.MQUEJ - zorblat");
    const ProgramOutput translated = RunProgram(TRANSLATE_PROGRAM, {"--user-dictionary", path_, "The zorblat is here."});
    EXPECT_EQ(translated.status, 0) << translated.err;
    EXPECT_NE(translated.out.find("ゾルブラット"), std::string::npos) << translated.out;

    editor.WriteLine("replace zorblat ゾルブラット ズォルブラット");
    ASSERT_EQ(editor.ReadLine(), "replaced 00000000");
    EXPECT_EQ(watcher.ReadLine(), "event file:///edit.MQUEJ zorblat zorblat");
    editor.WriteLine("add zorblat ズォルブラット");
    EXPECT_EQ(editor.ReadLine(), "added 80040201");  // the same entry again
    editor.WriteLine("delete zorblat ズォルブラット");
    ASSERT_EQ(editor.ReadLine(), "deleted 00000000");
    EXPECT_EQ(watcher.ReadLine(), "event file:///edit.MQUEJ zorblat -");
    EXPECT_TRUE(Stored().empty());
}

TEST_F(EditingBus, AKilledServerLosesNoAnsweredChange) {
    ChildProcess editor(EDITING_BUS_CLIENT, {path_});
    ASSERT_EQ(editor.ReadLine(), "ready");
    editor.WriteLine("create");
    ASSERT_EQ(editor.ReadLine(), "created 00000000");
    const pid_t server = ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine);
    ASSERT_GT(server, 0);
    editor.WriteLine("addmany kill 400");
    std::vector<std::u16string> answered;
    for (;;) {
        const std::string line = editor.ReadLine();
        if (line.empty() || line == "stopped") break;
        const std::size_t space = line.rfind(' ');
        if (line.substr(space + 1) == "00000000") {
            const std::string index = line.substr(6, space - 6);
            answered.push_back(u"kill" + std::u16string(index.begin(), index.end()));
        }
        if (answered.size() == 40) ::kill(server, SIGKILL);
    }
    ASSERT_GE(answered.size(), 40u);
    const auto stored = Stored();  // the file opens
    for (const auto& word : answered) EXPECT_TRUE(Has(stored, word)) << std::string(word.begin(), word.end());
    EXPECT_TRUE(ProcessEnds(server));
    // The next client starts a new server, which serves the file.
    ChildProcess next(EDITING_BUS_CLIENT, {path_});
    ASSERT_EQ(next.ReadLine(), "ready");
    next.WriteLine("add survivor 生存者");
    EXPECT_EQ(next.ReadLine(), "added 00000000");
    EXPECT_NE(ClassObjectOwner(SorelEJTranslationEngineLib::CLSID_TranslationEngine), server);
    EXPECT_TRUE(Has(Stored(), u"survivor"));
}

TEST_F(EditingBus, AKilledClientLeavesTheServerServing) {
    ChildProcess next(EDITING_BUS_CLIENT, {path_});  // there first: the same server serves it
    ASSERT_EQ(next.ReadLine(), "ready");
    next.WriteLine("create");
    ASSERT_EQ(next.ReadLine(), "created 00000000");
    ChildProcess editor(EDITING_BUS_CLIENT, {path_});
    ASSERT_EQ(editor.ReadLine(), "ready");
    editor.WriteLine("addmany gone 400");
    for (int i = 0; i < 20; ++i) ASSERT_FALSE(editor.ReadLine().empty());
    editor.Kill();
    next.WriteLine("add stayer 居残り");
    EXPECT_EQ(next.ReadLine(), "added 00000000");
    EXPECT_TRUE(Has(Stored(), u"stayer"));
}

}  // namespace
}  // namespace pennaro::browse::testing
