// Translation memories through the wrapper: making and removing them, their
// pairs, similar sentences with the positions of their memories, targets
// made from them, export and import with a caller's progress object, and the
// library's error texts. Against the built library, and against the
// recording fake where a failure must be injected.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/common/ProgramFolder.h"
#include "engine/common/UserDataFolder.h"
#include "engine/je/vendor/JeDefaultPreferences.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "engine/je/wrapper/JeUserFolders.h"
#include "engine/je/wrapper/VendorEngineLock.h"
#include "engine/je/wrapper/tests/WrapperFixture.h"
#include "platform/com/CoClass.h"
#include "platform/com/DispatchImpl.h"
#include "platform/files/PathHelpers.h"
#include "platform/interfaces/TranslationCaller.h"
#include "platform/testsupport/Sjis.h"
#include "platform/text/CodePage.h"
#include "platform/text/TextConversions.h"

namespace pennaro::je::testing {
namespace {

constexpr char16_t kMemory[] = u"file:///tm.MQMJE";

std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }
// A native (UTF-8) path as the engine holds it.
std::u16string Utf16(std::string_view utf8) { return ConvertNarrowToWide(std::string(utf8), kCodePageUtf8); }

// A caller's progress object: records each call; `failing` makes the named
// call answer E_FAIL.
class PENNARO_MODULE_LOCAL RecordingProgress
    : public CComObjectRootEx<CComMultiThreadModel>,
      public IDispatchImpl<RecordingProgress, ISimpleTranslationProgress> {
  public:
    static const InterfaceEntry* GetInterfaceMap() {
        static constexpr InterfaceEntry map[] = {
            InterfaceEntryOf<RecordingProgress, IDispatch, ISimpleTranslationProgress>(),
            InterfaceEntryOf<RecordingProgress, ISimpleTranslationProgress>(), InterfaceMapEnd()};
        return map;
    }
    HRESULT get_NotificationFrequency(FLOAT* seconds) override {
        *seconds = 1;
        return Answer("frequency");
    }
    HRESULT NoteBytesProcessed(INT n) override { return Answer("bytes " + std::to_string(n)); }
    HRESULT Done(LONG normally) override { return Answer("done " + std::to_string(normally)); }

    std::vector<std::string> calls;
    std::string failing;

  private:
    HRESULT Answer(const std::string& call) {
        calls.push_back(call);
        return call.rfind(failing, 0) == 0 && !failing.empty() ? E_FAIL : S_OK;
    }
};

ComPtr<RecordingProgress> MakeProgress() {
    CComObject<RecordingProgress>* made = nullptr;
    CComObject<RecordingProgress>::CreateInstance(&made);
    return ComPtr<RecordingProgress>(made);
}

class Memories : public ::testing::Test {
  protected:
    void SetUp() override {
        SetEngineProgramFolderOverride(PENNARO_TEST_DATA_DIR);
        ASSERT_TRUE(EngineStartup().ok);
        auto values = DefaultPreferenceValues();
        values[u"Dictionary_0"] = u"file:///_PENNAROUSER.MQUJE";
        values[u"Dictionary_1"] = kMemory;
        values[u"Dictionary_2"] = Wide(kJeSystemDictionaryLocation);
        preferences_ = MakePreferences(values);
        {
            // The memory must be there before a holder names it in DICT_TM.
            VendorEngineLock browsing(MakePreferences(DefaultPreferenceValues()).Get(), true);
            browsing.CreateMemory(kMemory);
        }
    }
    void TearDown() override {
        DivedezEngineWrapper::Shutdown();
        SetEngineProgramFolderOverride("");
    }
    std::string MemoryFile(const char* extension) const {
        return JoinPath(JoinPath(GetUserDataFolder(kJeUserFolder), kJeMemorySubfolder), std::string("tm") + extension);
    }

    ComPtr<IDispatch> preferences_;
};

TEST_F(Memories, PairsAreFoundWithTheirMemoriesPositions) {
    VendorEngineLock lock(preferences_.Get());
    const std::u16string cats = u"猫が好きです。", dogs = u"犬が好きです。";
    lock.AddMemoryEntry(cats, u"I like cats.");
    lock.AddMemoryEntry(dogs, u"I like dogs.");
    std::vector<std::int32_t> positions{7}, similarities{7};
    std::vector<std::u16string> sources{u"x"}, targets{u"x"};
    lock.FindSimilarSentences(cats, 50, 10, positions, similarities, sources, targets);
    EXPECT_EQ(positions, (std::vector<std::int32_t>{1, 1}));  // the memory is entry 1 of the list
    EXPECT_EQ(similarities, (std::vector<std::int32_t>{100, 83}));
    EXPECT_EQ(sources, (std::vector<std::u16string>{cats, dogs}));
    EXPECT_EQ(targets, (std::vector<std::u16string>{u"I like cats.", u"I like dogs."}));
    // At most the maximum; none asked for 0; nothing found.
    lock.FindSimilarSentences(cats, 50, 1, positions, similarities, sources, targets);
    EXPECT_EQ(targets, (std::vector<std::u16string>{u"I like cats."}));
    lock.FindSimilarSentences(cats, 50, 0, positions, similarities, sources, targets);
    EXPECT_TRUE(positions.empty() && similarities.empty() && sources.empty() && targets.empty());
    lock.FindSimilarSentences(u"全然違う文章だ", 50, 10, positions, similarities, sources, targets);
    EXPECT_TRUE(targets.empty());

    EXPECT_EQ(lock.MakeTargetBySimilarSentence(dogs, cats, u"I like cats."), u"I like dogs.");
    lock.DeleteMemoryEntry(dogs, u"I like dogs.");
    try {
        lock.DeleteMemoryEntry(dogs, u"I like dogs.");
        ADD_FAILURE() << "a pair that is not there was deleted";
    } catch (const DivedezEngineWrapper::DivedezError& error) {
        EXPECT_EQ(error.Code(), 1055);
        EXPECT_EQ(lock.GetErrorMessage(error.Code()), u"指定された事例は事例文ファイルにありません。");
    }
    EXPECT_TRUE(lock.GetErrorMessage(0).size() > 0);
}

// A holder whose list lacks the memory DICT_TM still names (a browsing
// holder sends no memory set) reports 99999 for its sentences.
TEST_F(Memories, AMemoryNotInTheListIsAtPosition99999) {
    {
        VendorEngineLock lock(preferences_.Get());
        lock.AddMemoryEntry(u"猫が好きです。", u"I like cats.");
    }
    VendorEngineLock browsing(MakePreferences(DefaultPreferenceValues()).Get(), true);
    std::vector<std::int32_t> positions, similarities;
    std::vector<std::u16string> sources, targets;
    browsing.FindSimilarSentences(u"猫が好きです。", 50, 5, positions, similarities, sources, targets);
    EXPECT_EQ(positions, (std::vector<std::int32_t>{99999}));
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Memories, AnImportWithProgressAndItsExportGiveTheSamePairs) {
    const std::string folder = JeTemporaryFolder();
    std::string pairs;
    for (int i = 0; i < 450; ++i)
        pairs += "J:" + test::Sjis("文") + std::to_string(i) + test::Sjis("です。") + "\r\nE:Sentence " +
                 std::to_string(i) + ".\r\n\r\n";
    std::ofstream(JoinPath(folder, "in.txt"), std::ios::binary) << pairs;

    VendorEngineLock lock(preferences_.Get());
    auto progress = MakeProgress();
    lock.ImportMemory(kMemory, Utf16(JoinPath(folder, "in.txt")), Utf16(JoinPath(folder, "import.log")),
                      progress.Get());
    // Chunks of at least 200 pairs: three steps, one report each.
    EXPECT_EQ(progress->calls, (std::vector<std::string>{"frequency", "bytes 1", "bytes 1", "bytes 1", "done 1"}));
    EXPECT_EQ(lock.ExportMemory(kMemory, Utf16(JoinPath(folder, "out.txt")), 0), 450);
    EXPECT_EQ(ReadWhole(JoinPath(folder, "out.txt")), pairs);

    // Without a progress object: the same import, nothing reported.
    const std::u16string copy = u"file:///copy.MQMJE";
    lock.CreateMemory(copy);
    lock.ImportMemory(copy, Utf16(JoinPath(folder, "out.txt")), u"", nullptr);
    EXPECT_EQ(lock.ExportMemory(copy, Utf16(JoinPath(folder, "copy.txt")), 0), 450);
    EXPECT_EQ(ReadWhole(JoinPath(folder, "copy.txt")), pairs);
}

TEST_F(Memories, RemovingDeletesTheFourFilesAndIsQuietWhenTheyAreGone) {
    VendorEngineLock lock(preferences_.Get());
    for (const char* extension : {".tmd", ".tmd2", ".tmd3", ".tmd4"})
        ASSERT_TRUE(std::filesystem::exists(MemoryFile(extension))) << extension;
    EXPECT_EQ(lock.GetMemoryList(), (std::vector<std::u16string>{u"_PENNAROUSER", u"TM"}));
    lock.RemoveMemory(kMemory);
    for (const char* extension : {".tmd", ".tmd2", ".tmd3", ".tmd4"})
        EXPECT_FALSE(std::filesystem::exists(MemoryFile(extension))) << extension;
    lock.RemoveMemory(kMemory);
    EXPECT_EQ(lock.GetMemoryList(), (std::vector<std::u16string>{u"_PENNAROUSER"}));
}

// Translation with fuzzy matching on: a sentence the memory holds comes out
// as the memory's target with an exact-match entry for the memory; a
// similar one as the target made from its pair, with a fuzzy-match entry.
TEST_F(Memories, TranslationUsesTheMemoryOfTheList) {
    auto values = DefaultPreferenceValues();
    values[u"Dictionary_0"] = kMemory;
    values[u"Dictionary_1"] = Wide(kJeSystemDictionaryLocation);
    values[u"UseFuzzy"] = u"1";
    values[u"FuzzyStrength"] = u"70";
    VendorEngineLock lock(MakePreferences(values).Get());
    lock.AddMemoryEntry(u"猫が好きです。", u"Cats are what I like.");
    const struct {
        std::u16string source;
        std::u16string translation;
        std::uint32_t partOfSpeech;
    } rows[] = {
        {u"猫が好きです。", u"Cats are what I like.", kExactMemoryMatchPartOfSpeech},
        {u"犬が好きです。", u"Dogs are what I like.", kFuzzyMemoryMatchPartOfSpeech + 83},
    };
    for (const auto& r : rows) {
        std::u16string out;
        std::vector<SharedWordEntry> alignment;
        lock.TranslateText(r.source, out, &alignment);
        EXPECT_EQ(out, r.translation);
        ASSERT_EQ(alignment.size(), 1u);
        EXPECT_EQ(alignment[0].GetSourcePOS(), r.partOfSpeech);
        EXPECT_EQ(alignment[0].GetDictId(), 0u);  // the memory is entry 0 of the list
    }
}

class MemoriesOnTheFake : public WrapperTest {};

TEST_F(MemoriesOnTheFake, AFailingImportStepEndsWithDoneZero) {
    VendorEngineLock lock(MakePreferences(DefaultPreferenceValues()).Get());
    auto progress = MakeProgress();
    // mt_tm_file_init, then the first mt_tm_file_process_data fails.
    Script("fail\t2\t1056\n");
    try {
        lock.ImportMemory(kMemory, u"/in.txt", u"/log.txt", progress.Get());
        ADD_FAILURE() << "the import succeeded";
    } catch (const DivedezEngineWrapper::DivedezError& error) {
        EXPECT_EQ(error.Code(), 1056);
    }
    EXPECT_EQ(progress->calls, (std::vector<std::string>{"frequency", "done 0"}));
    EXPECT_EQ(CallsStartingWith(Log(), "mt_tm_file_init").at(0), "mt_tm_file_init(1, 0, \"/in.txt\", \"tm\", \"/log.txt\")");
}

TEST_F(MemoriesOnTheFake, AFailingProgressCallEndsTheImportWithItsResult) {
    VendorEngineLock lock(MakePreferences(DefaultPreferenceValues()).Get());
    auto progress = MakeProgress();
    progress->failing = "bytes";
    try {
        lock.ImportMemory(kMemory, u"/in.txt", u"", progress.Get());
        ADD_FAILURE() << "the import succeeded";
    } catch (long hr) {
        EXPECT_EQ(hr, E_FAIL);
    }
    EXPECT_EQ(progress->calls, (std::vector<std::string>{"frequency", "bytes 1"}));  // no Done
    // An object without the progress interface: E_NOINTERFACE right after
    // the library's init.
    ComPtr<IDispatch> other = MakePreferences({});
    try {
        lock.ImportMemory(kMemory, u"/in.txt", u"", other.Get());
        ADD_FAILURE() << "the import succeeded";
    } catch (long hr) {
        EXPECT_EQ(hr, E_NOINTERFACE);
    }
    const auto inits = CallsStartingWith(Log(), "mt_tm_file_init");
    const auto steps = CallsStartingWith(Log(), "mt_tm_file_process_data");
    EXPECT_EQ(inits.size(), 2u);
    EXPECT_EQ(steps.size(), 1u);  // the second import never got to a step
    EXPECT_EQ(CallsStartingWith(Log(), "mt_tm_file_close").size(), 2u);  // each closed on the way out
}

TEST_F(MemoriesOnTheFake, MakingATargetTheLibraryCannotMakeGivesTheSimilarTarget) {
    VendorEngineLock lock(MakePreferences(DefaultPreferenceValues()).Get());
    EXPECT_EQ(lock.MakeTargetBySimilarSentence(u"犬", u"猫", u"a cat"), u"a cat");
    std::vector<std::int32_t> positions, similarities;
    std::vector<std::u16string> sources, targets;
    lock.FindSimilarSentences(u"猫", 50, 0, positions, similarities, sources, targets);
    EXPECT_TRUE(CallsStartingWith(Log(), "mt_tm_find_str_ex").empty());
    lock.FindSimilarSentences(u"猫", 50, 3, positions, similarities, sources, targets);
    EXPECT_EQ(CallsStartingWith(Log(), "mt_tm_find_str_ex").size(), 1u);  // similarity 0 at once
    EXPECT_TRUE(targets.empty());
}

}  // namespace
}  // namespace pennaro::je::testing
