/*
 * Exercises the learning interface and the StatsFile store behind it against real files:
 * attaching, setting, forgetting, writing back, sharing and failing. Typically a test takes
 * paraphrases from the fixture's dictionary, changes values through an Interface and then reads
 * the file with OnDisk, which sees only what was written back. Passing nullptr to
 * AttachLearningFile detaches, and the last detach from a store writes it, so the order of
 * detaches matters in the sharing tests. The children forked here leave through _exit or a kill.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "engine/ej/features/CoreDiagnostics.h"
#include "engine/ej/learning/CompiledLearningInterface.h"
#include "engine/ej/learning/LearningDataExporter.h"
#include "engine/ej/learning/LearningFile.h"
#include "engine/ej/learning/StatsFile.h"
#include "engine/ej/learning/tests/LearningFixtures.h"
#include "platform/files/FileException.h"
#include "platform/testsupport/FullDisk.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro {
namespace {

using Interface = Dictionary_EX_50Compiled_LearningInterface;

// Gives the exact bytes expected on disk: the byte-order mark FF FE, then each UTF-16 unit low
// byte first, so "<" becomes 3C 00.
std::string FileBytes(const LearnedValues& values) {
    const std::u16string text = WriteLearningDocument(values).text;
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Runs the function in a child process; answers its exit code.
int InChild(const std::function<int()>& run) {
    // The child must leave through _exit: this skips the destructors of objects copied from the
    // parent, such as an attached Interface, and gtest's exit work. Code 100 marks an exception,
    // and a child ended by a signal gives -1, so neither passes for 0.
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 100;
        try {
            code = run();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LearningStore : public ::testing::Test {
protected:
    // Members are initialised in this order: FindParaphrase searches the dictionary, and path is
    // built from folder, so each must come after what it uses.
    Dictionary_EX dictionary = test::MakeLearningFixtureDictionary();
    Paraphrase_EX bank7 = FindParaphrase("bank", 7);
    Paraphrase_EX bank8 = FindParaphrase("bank", 8);
    Paraphrase_EX river9 = FindParaphrase("river", 9);
    std::string folder = testing::MakeTestFolder("learning");
    std::string path = folder + "/dict- Weights.xml";

    Paraphrase_EX FindParaphrase(const std::string& headword, int serial) {
        for (auto e = dictionary.Lookup(headword); !e.AtEnd(); e.Advance()) {
            for (auto f = e.Current().GetFinePOSes(); !f.AtEnd(); f.Advance()) {
                for (auto p = f.Current().GetParaphrases(); !p.AtEnd(); p.Advance()) {
                    if (p.Current().GetParaphraseSerial() == serial) return p.Current();
                }
            }
        }
        return Paraphrase_EX();
    }
    static bool Has(Interface& learning, const Paraphrase_EX& p, float* value = nullptr) {
        float ignored = 0;
        return learning.GetLearned(p.GetFinePOS(), p, value != nullptr ? value : &ignored);
    }
    static void Set(Interface& learning, const Paraphrase_EX& p, float value) {
        learning.SetLearned(p.GetFinePOS(), p, value);
    }
    // Reads the file itself, past any store in memory, so values not yet written back do not show.
    LearnedValues OnDisk() { return ReadLearningFile(path).values; }
};

TEST_F(LearningStore, AnInactiveInterfaceAnswersFalseAndChangesNothing) {
    Interface learning;
    EXPECT_FALSE(learning.IsActive());
    Set(learning, bank7, 0.5f);
    // A value no step here sets, so an unchanged 99 proves that a failed lookup leaves the output
    // alone.
    float value = 99;
    EXPECT_FALSE(learning.GetLearned(bank7.GetFinePOS(), bank7, &value));
    EXPECT_EQ(value, 99);
    learning.Forget(bank7.GetFinePOS(), bank7);
    learning.ClearAll();
    learning.Flush();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LearningStore, SetForgetAndClear) {
    Interface learning;
    learning.AttachLearningFile(path.c_str());
    EXPECT_TRUE(learning.IsActive());
    Set(learning, bank7, 0.25f);
    Set(learning, bank7, -1.0f);
    float value = 0;
    EXPECT_TRUE(Has(learning, bank7, &value));
    EXPECT_EQ(value, -1.0f);
    learning.Forget(bank8.GetFinePOS(), bank8);  // absent: nothing changes
    EXPECT_TRUE(Has(learning, bank7));
    Set(learning, river9, 0.5f);
    learning.ClearAll();
    EXPECT_FALSE(Has(learning, bank7));
    EXPECT_FALSE(Has(learning, river9));
}

TEST_F(LearningStore, KeysWithEqualJoinedTextsAreOneEntry) {
    // No dictionary is needed, since the keys are written by hand. Both join to a/b/c/1, so the
    // second value is found under the first spelling.
    StatsFile store(path, Dictionary_EX());
    store.SetLearned({u"a/b", u"c", u"1"}, 0.25f);
    store.SetLearned({u"a", u"b/c", u"1"}, 0.5f);
    EXPECT_EQ(store.Size(), 1u);
    float value = 0;
    EXPECT_TRUE(store.GetLearned({u"a/b", u"c", u"1"}, &value));
    EXPECT_EQ(value, 0.5f);
}

TEST_F(LearningStore, ANewFileIsCreatedAtTheFirstWriteBackWithAnEmptyDocument) {
    Interface learning;
    learning.AttachLearningFile(path.c_str());
    // Attaching alone creates nothing; the detach on the next line writes the document even though
    // no value was set.
    EXPECT_FALSE(std::filesystem::exists(path));
    learning.AttachLearningFile(nullptr);
    EXPECT_FALSE(learning.IsActive());
    EXPECT_EQ(testing::ReadTestFile(path), FileBytes({}));
}

TEST_F(LearningStore, ShortFilesAndFilesWithoutAByteOrderMark) {
    const LearningKey key = {u"bank", u"N/Xa", u"7"};
    // The first two bytes are skipped whatever they hold: the "XY" row swaps the mark for two
    // other bytes and still yields its one value. A lone last byte cannot form a UTF-16 unit and
    // is ignored.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t values;
    } rows[] = {
        {"empty", "", 0},
        {"two bytes", "\xFF\xFE", 0},
        {"three bytes", "\xFF\xFE<", 0},
        {"no byte-order mark", "XY" + FileBytes({{key, 0.5f}}).substr(2), 1},
        {"an odd last byte", FileBytes({{key, 0.5f}}) + "!", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::WriteTestFile(path, row.bytes);
        StatsFile store(path, Dictionary_EX());
        EXPECT_EQ(store.Size(), row.values);
    }
}

TEST_F(LearningStore, AfterWritingBackFewerValuesTheFileEndsRightAfterTheDocument) {
    Interface learning;
    learning.AttachLearningFile(path.c_str());
    Set(learning, bank7, 0.25f);
    Set(learning, bank8, 0.5f);
    Set(learning, river9, 0.75f);
    learning.Flush();
    EXPECT_EQ(OnDisk().size(), 3u);
    // Two of three values go, so the new document is shorter than the one on disk. Comparing the
    // whole file shows that no bytes of the longer one remain behind it.
    learning.Forget(bank7.GetFinePOS(), bank7);
    learning.Forget(river9.GetFinePOS(), river9);
    learning.Flush();
    EXPECT_EQ(testing::ReadTestFile(path),
              FileBytes({{MakeLearningKey(bank8.GetFinePOS(), bank8), 0.5f}}));
}

TEST_F(LearningStore, TwoSpellingsOfOneFileShareOneStoreWrittenOnceAtTheLastDetach) {
    // The file does not exist yet, so the two spellings have to be matched by their paths rather
    // than by an existing file.
    const std::string other = folder + "/../learning/./dict- Weights.xml";
    Interface first, second;
    first.AttachLearningFile(path.c_str());
    second.AttachLearningFile(other.c_str());
    Set(first, bank7, 0.5f);
    float value = 0;
    EXPECT_TRUE(Has(second, bank7, &value));
    EXPECT_EQ(value, 0.5f);
    first.AttachLearningFile(nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));  // the store lives on in the second
    second.AttachLearningFile(nullptr);
    EXPECT_EQ(OnDisk().size(), 1u);
}

TEST_F(LearningStore, AnExistingFileSpelledInAnotherCaseIsTheSameStore) {
    WriteLearningFile(path, {});
    const std::string shouted = testing::TestHome() + "/LEARNING/DICT- WEIGHTS.XML";
    Interface first, second;
    first.AttachLearningFile(path.c_str());
    second.AttachLearningFile(shouted.c_str());
    Set(first, bank7, 0.5f);
    EXPECT_TRUE(Has(second, bank7));
    first.AttachLearningFile(nullptr);
    second.AttachLearningFile(nullptr);
    EXPECT_EQ(OnDisk().size(), 1u);
    // Counts on a case-sensitive file system, where writing under the shouted name would have made
    // a second file.
    EXPECT_FALSE(std::filesystem::exists(shouted));
}

TEST_F(LearningStore, FilesWhoseNamesDifferOnlyInCaseAreTwoStores) {
    const std::string upper = folder + "/DICT- Weights.xml";
    // With both names on disk, each spelling has its exact file, and that match goes before one
    // that ignores case.
    WriteLearningFile(path, {});
    WriteLearningFile(upper, {});
    Interface lower, other;
    lower.AttachLearningFile(path.c_str());
    other.AttachLearningFile(upper.c_str());
    Set(lower, bank7, 0.5f);
    EXPECT_FALSE(Has(other, bank7));
    lower.AttachLearningFile(nullptr);
    other.AttachLearningFile(nullptr);
    EXPECT_EQ(OnDisk().size(), 1u);
    EXPECT_EQ(ReadLearningFile(upper).values.size(), 0u);
}

TEST_F(LearningStore, AttachingTheHeldPathAgainAsItsOnlyUserReadsTheFileAnew) {
    Interface learning;
    learning.AttachLearningFile(path.c_str());
    Set(learning, bank7, 0.5f);
    // Another process writes a value meanwhile.
    ASSERT_EQ(InChild([&] {
                  StatsFile store(path, Dictionary_EX());
                  store.SetLearned(MakeLearningKey(river9.GetFinePOS(), river9), 0.75f);
                  store.Flush();
                  return 0;
              }),
              0);
    // The store answers from memory and has not seen the child's write. The second attach must
    // bring that in without losing bank7, which was set but never flushed by this test.
    EXPECT_FALSE(Has(learning, river9));
    learning.AttachLearningFile(path.c_str());
    EXPECT_TRUE(Has(learning, bank7));
    EXPECT_TRUE(Has(learning, river9));
}

TEST_F(LearningStore, OlderDocumentsAreReadWithTheDictionaryAndRewrittenCurrent) {
    std::u16string document =
        u"<?xml version=\"1.0\"?>\r\n<DictionaryUserWeightsData version=\"2.0\">\r\n"
        u"<Entry><SourceText>bank</SourceText><SourceFeatures>OLD</SourceFeatures>"
        u"<TranslationKey>7</TranslationKey><LearningWeight>0.5</LearningWeight></Entry>"
        u"</DictionaryUserWeightsData>\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : document) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    testing::WriteTestFile(path, bytes);
    Interface learning;
    learning.AttachLearningFileWithDictionary(path.c_str(), dictionary);
    EXPECT_TRUE(Has(learning, bank7));
    Set(learning, river9, 0.25f);
    learning.Flush();
    // The old key bank/OLD/7 has been replaced through the dictionary by bank/N/Xa/7. A count of
    // two, bank and river, shows that the old key was not kept beside it.
    const LearningFileContents contents = ReadLearningFile(path);
    EXPECT_TRUE(contents.currentVersion);
    EXPECT_EQ(contents.values.size(), 2u);
    EXPECT_EQ(contents.values.count(MakeLearningKey(bank7.GetFinePOS(), bank7)), 1u);
}

TEST_F(LearningStore, AnUnreadableFileIsKeptAsideAndReported) {
    // The second round finds .unreadable taken by the first, so its copy is expected under
    // .unreadable.1.
    for (const char* aside : {".unreadable", ".unreadable.1"}) {
        SCOPED_TRACE(aside);
        testing::WriteTestFile(path, "\xFF\xFEnot a document at all");
        Interface learning;
        learning.AttachLearningFile(path.c_str());
        EXPECT_TRUE(learning.IsActive());
        Set(learning, bank7, 0.5f);
        learning.Flush();
        EXPECT_EQ(testing::ReadTestFile(path + aside), "\xFF\xFEnot a document at all");
        EXPECT_NE(LastCoreDiagnostic().find("could not be read"), std::string::npos);
        EXPECT_EQ(OnDisk().size(), 1u);
        learning.AttachLearningFile(nullptr);
    }
}

TEST_F(LearningStore, AFlushReportsKeysXmlCannotCarry) {
    StatsFile store(path, Dictionary_EX());
    // XML 1.0 has no way to write U+0001, even as a character reference. The key is left out and
    // counted, and the good one is still saved.
    store.SetLearned({u"bad\u0001", u"N/", u"1"}, 0.5f);
    store.SetLearned({u"good", u"N/", u"1"}, 0.5f);
    // Replaces any earlier diagnostic, so the message found below must come from this flush.
    RecordCoreDiagnostic("", "");
    store.Flush();
    EXPECT_NE(LastCoreDiagnostic().find("1 keys hold characters XML cannot carry"),
              std::string::npos);
    EXPECT_EQ(OnDisk().size(), 1u);
}

TEST_F(LearningStore, AFileOverTheReadersLimitIsNeitherReadNorWritten) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // Extends the file to 536,870,912 bytes without writing data, so on file systems with sparse
    // files it takes almost no space.
    ASSERT_EQ(::ftruncate(fd, 0x20000000), 0);
    ::close(fd);
    Interface learning;
    try {
        learning.AttachLearningFile(path.c_str());
        ADD_FAILURE() << "attached";
    } catch (const FileException& e) {
        EXPECT_EQ(e.ErrorNumber(), EFBIG);
    }
    EXPECT_FALSE(learning.IsActive());
    EXPECT_EQ(std::filesystem::file_size(path), 0x20000000u);
}

TEST_F(LearningStore, TwoProcessesLearningDifferentWordsKeepBoth) {
    { StatsFile(path, Dictionary_EX()).Flush(); }
    // Each child sends a byte on readFds once it has attached, then blocks on goFds. The parent
    // waits for two bytes and only then sends two, one for each child, so both stores were loaded
    // from the empty file. A flush that wrote just its own memory would then drop the other
    // child's word.
    int readFds[2], goFds[2];
    ASSERT_EQ(::pipe(readFds), 0);
    ASSERT_EQ(::pipe(goFds), 0);
    // Both attach (read the file) before either flushes.
    auto learner = [&](const Paraphrase_EX& p) {
        return [&, p] {
            Interface learning;
            learning.AttachLearningFile(path.c_str());
            char byte = 1;
            if (::write(readFds[1], &byte, 1) != 1 || ::read(goFds[0], &byte, 1) != 1) return 1;
            Set(learning, p, 0.5f);
            learning.Flush();
            return 0;
        };
    };
    std::vector<pid_t> children;
    for (const Paraphrase_EX& p : {bank7, river9}) {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(learner(p)());
        children.push_back(child);
    }
    char byte = 0;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(::read(readFds[0], &byte, 1), 1);
    ASSERT_EQ(::write(goFds[1], "xx", 2), 2);
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const LearnedValues values = OnDisk();
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values.count(MakeLearningKey(bank7.GetFinePOS(), bank7)), 1u);
    EXPECT_EQ(values.count(MakeLearningKey(river9.GetFinePOS(), river9)), 1u);
}

TEST_F(LearningStore, AValueFlushedBeforeAKillIsThereAtTheNextAttach) {
    // The child reports only after Flush returns, then pauses until it is killed. SIGKILL lets no
    // destructor run, so the value can only have reached the file through the flush.
    int done[2];
    ASSERT_EQ(::pipe(done), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        Interface learning;
        learning.AttachLearningFile(path.c_str());
        Set(learning, bank7, 0.5f);
        learning.Flush();
        char byte = 1;
        (void)!::write(done[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(done[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    Interface learning;
    learning.AttachLearningFile(path.c_str());
    float value = 0;
    EXPECT_TRUE(Has(learning, bank7, &value));
    EXPECT_EQ(value, 0.5f);
}

TEST_F(LearningStore, AFullDiskOrAFileSizeLimitFailsTheFlushAndKeepsTheOldFile) {
    enum { kPassed, kFirstFlushFailed, kNotThrown, kOldFileChanged };
    auto fillAndFlush = [this](const std::string& file, int expectedErrno) {
        StatsFile store(file, Dictionary_EX());
        store.SetLearned(MakeLearningKey(bank7.GetFinePOS(), bank7), 0.5f);
        try {
            store.Flush();
        } catch (const FileException&) {
            return int{kFirstFlushFailed};
        }
        const std::string before = testing::ReadTestFile(file);
        // Forty distinct keys: i = 0 and i = 26 both end in "a" but have the translation keys "0"
        // and "1". Their source texts alone take 40 x 1001 x 2 = 80,080 bytes, well past the
        // 16,384-byte limit set below.
        for (int i = 0; i < 40; ++i) {
            store.SetLearned({std::u16string(1000, u'x') + char16_t(u'a' + i % 26), u"N/",
                              std::u16string(1, char16_t(u'0' + i / 26))},
                             0.25f);
        }
        try {
            store.Flush();
            return int{kNotThrown};
        } catch (const FileException& e) {
            // A failure for another reason must not pass, so a wrong error number counts as
            // kNotThrown.
            if (e.ErrorNumber() != expectedErrno) return int{kNotThrown};
        }
        return testing::ReadTestFile(file) == before ? int{kPassed} : int{kOldFileChanged};
    };
    EXPECT_EQ(testing::RunOnFullDisk(64, [&](const std::string& disk) {
                  return fillAndFlush(disk + "/full- Weights.xml", ENOSPC);
              }),
              kPassed);
    // The limit is set in a child because it would bind the whole test process. SIGXFSZ has to be
    // ignored, as its default action ends the process before write can fail with EFBIG.
    EXPECT_EQ(InChild([&] {
                  ::signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{16384, 16384};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
                  return fillAndFlush(path, EFBIG);
              }),
              kPassed);
}

TEST_F(LearningStore, ThreadsShareAStoreWhileAnotherAttachesAndDetaches) {
    Interface a, b;
    a.AttachLearningFile(path.c_str());
    b.AttachLearningFile(path.c_str());
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    const Paraphrase_EX paraphrases[] = {bank7, bank8, river9, bank7};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Even threads go through a and odd ones through b, so both interfaces work on the one
            // store at once.
            Interface& mine = t % 2 == 0 ? a : b;
            const Paraphrase_EX& p = paraphrases[t];
            for (int i = 0; i < 2000; ++i) {
                Set(mine, p, static_cast<float>(i % 10) / 10);
                // Outside the written range of 0 to 0.9, so a lookup that succeeds without filling
                // the value is counted as wrong.
                float value = -5;
                if (!Has(mine, p, &value) || value < 0 || value > 1) ++wrong;
            }
        });
    }
    threads.emplace_back([&] {
        Interface third;
        for (int i = 0; i < 200; ++i) {
            // Both a and b hold the store throughout, so these detaches are never the last and
            // must not end it.
            third.AttachLearningFile(path.c_str());
            third.AttachLearningFile(nullptr);
        }
    });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    a.AttachLearningFile(nullptr);
    b.AttachLearningFile(nullptr);
    EXPECT_EQ(OnDisk().size(), 3u);
}

}  // namespace
}  // namespace pennaro
