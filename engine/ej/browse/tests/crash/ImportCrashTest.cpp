// An import killed at chosen points, and the watchers of a long import: the
// dictionary always opens and holds whole batches, and every event names an
// entry that is on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "engine/common/tests/ReportingTestObjects.h"
#include "engine/ej/browse/DictionaryBrowsingManager.h"
#include "engine/ej/browse/ManagerImporter.h"
#include "engine/ej/browse/tests/BrowsingFixture.h"
#include "engine/common/tests/BrowsingTestObjects.h"
#include "engine/ej/browse/tests/EntryCalls.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "platform/com/Activation.h"
#include "platform/testsupport/ChildProcess.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::browse::testing {
namespace {

std::u16string Word(std::size_t i) {
    char text[16];
    std::snprintf(text, sizeof text, "word%05zu", i);
    return std::u16string(text, text + 9);
}

// An exchange text of `count` nouns word00000, word00001, ...
std::u16string Nouns(std::size_t count) {
    std::u16string text = u"<?xml version=\"1.0\"?>\r\n<DictEntryExportData version=\"1.0\">\r\n";
    for (std::size_t i = 0; i < count; ++i) {
        text += u"<Entry><Language Name=\"English\"><POS>Noun</POS><Inflections><Singular>" + Word(i) +
                u"</Singular></Inflections></Language><Language Name=\"Japanese\"><POS>Noun</POS><Inflections>"
                u"<Noun-Base-Form>語</Noun-Base-Form></Inflections></Language></Entry>\r\n";
    }
    return text + u"</DictEntryExportData>\r\n";
}

std::vector<std::u16string> StoredWords(const std::string& path) {
    std::vector<std::u16string> words;
    UDFile_EX_50 store(path, false);
    for (auto at = store.Begin(); !at.AtEnd(); at.Advance()) words.push_back(at.Current().SourceForm(0));
    std::sort(words.begin(), words.end());
    return words;
}

class ImportCrash : public BrowsingFixture {};

TEST_F(ImportCrash, AKilledImportLeavesWholeBatches) {
    const std::string xml = TestHome() + "/entries.xml";
    std::string bytes;
    EncodeUtf8(Nouns(2000), bytes);
    WriteTestFile(xml, bytes);
    const std::string target = users_ + "/target.MQUEJ";
    const struct {
        const char* point;
        int index;
        std::size_t at;  // entries the file holds
    } runs[] = {
        {"between", 10, 0},   {"between", 1200, 1000}, {"inside", 1, 0},     {"inside", 3, 1000},
        {"after", 1, 500},    {"after", 3, 1500},      {"between", 499, 0},  {"between", 501, 500},
        {"inside", 4, 1500},  {"none", 0, 2000},
    };
    for (const auto& r : runs) {
        std::remove(target.c_str());
        AddUserEntries(target, {});
        ChildProcess child(ENTRY_IMPORT_CRASH_CHILD, {program_, xml, r.point, std::to_string(r.index)});
        const std::string said = child.ReadLine();
        const int status = child.Finish();
        if (std::string(r.point) == "none") {
            EXPECT_EQ(said, "done 00000000");
            EXPECT_EQ(status, 0);
        } else {
            EXPECT_EQ(status, -1) << r.point << " " << r.index;  // killed
        }
        const auto words = StoredWords(target);  // opens: the file is whole
        EXPECT_EQ(words.size(), r.at) << r.point << " " << r.index;
        EXPECT_EQ(words.size() % kImportBatchSize, 0u);
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (words[i] != Word(i)) {
                ADD_FAILURE() << "not a prefix at " << i;
                break;
            }
        }
    }
}

class ImportWatchers : public BrowsingFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        BrowsingFixture::SetUp();
        AddUserEntries(users_ + "/target.MQUEJ", {});
        PreferencesAccessor(prefs_.Get()).PutDictionaryList({u"file:///target.MQUEJ"});
        ASSERT_EQ(DictionaryBrowsingManager::Create(prefsDispatch_.Get(), &manager_), S_OK);
    }
    void TearDown() override {
        SetImportTestHook({});
        manager_ = nullptr;
        BrowsingFixture::TearDown();
        CoUninitialize();
    }
    ComPtr<IDispatch> manager_;
};

TEST_F(ImportWatchers, EachCommittedEntryIsToldAfterItsCommit) {
    const std::string path = users_ + "/target.MQUEJ";
    auto watcher = MakeTestObject<RecordingWatcher>();
    std::size_t missing = 0, seen = 0;
    watcher->onChange = [&] {
        // The newest event's entry is in the file on disk.
        const SeenChange change = watcher->changes.back();
        const std::u16string singular = NamedTextOf<IDictionaryLookupResultEntry_UDEntry_EJ>(
            change.newEntry, &IDictionaryLookupResultEntry_UDEntry_EJ::get_SourceInflection, u"Singular");
        if (seen++ % 100 == 0) {
            UDFile_EX_50 store(path, false);
            bool found = false;
            for (auto at = store.Begin(); !at.AtEnd() && !found; at.Advance())
                found = at.Current().SourceForm(0) == singular;
            if (!found) ++missing;
        }
    };
    ASSERT_EQ(Face<IDictionaryBrowsing_DictionaryWatcher>(manager_.Get())
                  ->AddDictionaryWatcher(static_cast<IDictionaryChangeWatcher*>(watcher.Get())),
              S_OK);
    auto sink = MakeTestObject<pennaro::testing::RecordingErrorSink>();
    // The second batch's commit fails: nothing of it is told, each entry is
    // reported.
    SetImportTestHook([](ImportPoint point, std::size_t index) { return point == ImportPoint::kBeforeCommit && index == 2; });
    auto exchange = Face<IDictionaryBrowsing_ExportImport>(manager_.Get());
    ASSERT_EQ(exchange->Import(Bstr(u"file:///target.MQUEJ").Get(), Bstr(Nouns(1200)).Get(), nullptr,
                               static_cast<ITranslationError*>(sink.Get())),
              S_OK);
    EXPECT_EQ(watcher->Count(), 700u);
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(sink->logged.size(), 500u);
    EXPECT_EQ(StoredWords(path).size(), 700u);
}

TEST_F(ImportWatchers, EveryEntryIsToldInImportOrder) {
    auto watcher = MakeTestObject<RecordingWatcher>();
    ASSERT_EQ(Face<IDictionaryBrowsing_DictionaryWatcher>(manager_.Get())
                  ->AddDictionaryWatcher(static_cast<IDictionaryChangeWatcher*>(watcher.Get())),
              S_OK);
    auto exchange = Face<IDictionaryBrowsing_ExportImport>(manager_.Get());
    ASSERT_EQ(exchange->Import(Bstr(u"file:///target.MQUEJ").Get(), Bstr(Nouns(1200)).Get(), nullptr, nullptr), S_OK);
    ASSERT_EQ(watcher->Count(), 1200u);
    EXPECT_EQ(NamedTextOf<IDictionaryLookupResultEntry_UDEntry_EJ>(
                  watcher->changes.back().newEntry, &IDictionaryLookupResultEntry_UDEntry_EJ::get_SourceInflection,
                  u"Singular"),
              Word(1199));
    for (const auto& change : watcher->changes) EXPECT_EQ(change.oldEntry, nullptr);
}

}  // namespace
}  // namespace pennaro::browse::testing
