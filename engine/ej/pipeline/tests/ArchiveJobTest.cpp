// A whole job whose preferences name a translation-memory archive: the
// plain chain over the bundled data looks each sentence up in the archive
// before the core, and an archive that cannot be opened is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BundledPreferences.h"
#include "engine/common/UserDataFolder.h"
#include "engine/ej/archive/TBE_File.h"
#include "engine/ej/pipeline/PreferencesJobPlanner.h"
#include "engine/ej/pipeline/tests/JobTestObjects.h"
#include "engine/ej/service/UserDataLocations.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/TextConversions.h"

namespace pennaro::testing {
namespace {

// An archive in the user's archive folder holding `sentences` (source, and
// the translation for the polite style, the preferences' default).
void WriteArchive(const std::string& name,
                  const std::vector<std::pair<std::string, std::u16string>>& sentences) {
    const std::string path = GetUserDataFolder(kMemoryArchiveFolder) + "/" + name;
    // Puts an empty file at the path first, so that Open is given a name that exists.
    WriteTestFile(path, "");
    TBE_File archive;
    archive.Open(path, true, 0);
    for (const auto& [source, polite] : sentences) {
        std::string key = source;
        TBEMatch match;
        match.SetSourceText(source);
        // The archive takes code page 932 bytes, so the UTF-16 text is converted before it is
        // stored.
        match.SetTranslation(2, ConvertWideToCp932String(polite.c_str()));
        ASSERT_TRUE(archive.Add(key, match)) << source;
    }
    // Closed here, during SetUp, before a test starts its job on the same file.
    archive.Close();
}

class ArchiveJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        // Written for each test, even those that do not name it: a file in the folder counts only
        // once a preference lists it.
        WriteArchive("job.MQMEJ", {{"Hello there.", u"やあ、こんにちは。"},
                                   {"The price is 5 dollars.", u"価格は5ドルです。"}});
    }
    void TearDown() override {
        // The job is released while COM is still initialized on this thread; left to the member's
        // destructor, that would come after CoUninitialize.
        job.Reset();
        CoUninitialize();
    }

    // Runs a whole job over the text and waits for its Done.
    void Translate(const std::u16string& text) {
        // The whole text and its end are queued before Start, so the job can run through without
        // further input from the test.
        source->Give(text);
        source->End();
        ASSERT_EQ(CreateBackgroundTranslation(MakePreferencesJobPlanner({}), &job), S_OK);
        ASSERT_EQ(job->Start(preferences.Dispatch(), source.Get(), sink.Get(), progress.Get(), errors.Get(),
                             nullptr),
                  S_OK);
        // The sink and the error log are read only after Done, when the job has finished writing
        // to them.
        ASSERT_TRUE(progress->WaitForDone());
    }

    BundledPreferences preferences;
    ComPtr<IBackgroundTranslation2> job;
    ComPtr<ChunkSource> source = MakeHeld<ChunkSource>();
    ComPtr<TextSink> sink = MakeHeld<TextSink>();
    ComPtr<DoneProgress> progress = MakeHeld<DoneProgress>();
    ComPtr<ErrorLog> errors = MakeHeld<ErrorLog>();
};

TEST_F(ArchiveJobTest, StoredSentencesComeFromTheArchiveAndTheRestFromTheCore) {
    // Has to come before Translate, which hands the preferences to Start.
    preferences.Put("Dictionary_1", "file:///job.MQMEJ");
    Translate(u"Hello there. The price is 10 dollars. I read a book.");
    EXPECT_TRUE(errors->Logged().empty());
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{1});
    const std::vector<std::u16string> writes = sink->Writes();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_NE(writes[0].find(u"やあ、こんにちは。"), std::u16string::npos);
    // The archive holds this sentence with 5. The lookup matches it for 10 and rewrites the number
    // in the stored translation, in full-width digits.
    EXPECT_NE(writes[1].find(u"価格は１０ドルです。"), std::u16string::npos);
    // Not stored, so the core translates it; one expected word is enough, whatever the rest of its
    // wording.
    EXPECT_NE(writes[2].find(u"本"), std::u16string::npos);
}

// The counterpart of the test above: the same sentence without the preference must not give the
// stored text, which shows that the text there came from the archive.
TEST_F(ArchiveJobTest, WithoutTheArchiveTheCoreTranslatesEverything) {
    Translate(u"Hello there.");
    const std::vector<std::u16string> writes = sink->Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].find(u"やあ、こんにちは。"), std::u16string::npos);
}

TEST_F(ArchiveJobTest, AMissingArchiveIsReportedAndNothingTranslated) {
    preferences.Put("Dictionary_1", "file:///missing.MQMEJ");
    Translate(u"Hello there.");
    const std::vector<LoggedError> logged = errors->Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].severity, 3);
    EXPECT_EQ(logged[0].code, 2);
    // The type is checked first because bstrVal is a union member, valid only for VT_BSTR.
    ASSERT_EQ(logged[0].args[0].vt, VT_BSTR);
    EXPECT_EQ(std::u16string(BstrView(logged[0].args[0].bstrVal)),
              ConvertNarrowToWideAnsi(GetUserDataFolder(kMemoryArchiveFolder) + "/missing.MQMEJ"));
    EXPECT_TRUE(sink->Writes().empty());
    // Done still comes once, with 0 where a completed job gives 1, so the wait in Translate ends
    // on failure too.
    EXPECT_EQ(progress->DoneCalls(), std::vector<LONG>{0});
}

}  // namespace
}  // namespace pennaro::testing
