// Documents in compound files: saved as streams of a root storage and read
// back; a plain file opened through conversion; a load that misses a stream
// it needs releases the storage and reports the storage's code; a save that
// fails half-way leaves the earlier file byte for byte; Save As writes a new
// compound file and the document moves to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/com/storage/CompoundFileCheck.h"
#include "platform/mfc/OleDocument.h"
#include "platform/ui/testing/UiDriver.h"

namespace pennaro::testing {
namespace {

std::string Home() { return std::getenv("PENNARO_HOME"); }

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool IsCompoundFile(const std::string& path) {
    const std::string bytes = ReadWhole(path);
    compound_file::CheckedFile checked;
    return SUCCEEDED(compound_file::Check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &checked));
}

// A workspace-like document: two required streams, "Source" and "Target".
class WorkspaceDocument : public COleDocument {
public:
    WorkspaceDocument() {
        EnableCompoundFile();
        m_bAutoDelete = FALSE;
    }

    CString source, target;
    bool failHalfWay = false;
    std::vector<SCODE> reported;

    void LoadFromStorage() override {
        source = ReadText("Source");
        target = ReadText("Target");
    }
    void SaveToStorage(CObject*) override {
        WriteText("Source", source);
        if (failHalfWay) AfxThrowOleException(STG_E_MEDIUMFULL);
        WriteText("Target", target);
    }
    void ReportSaveLoadException(const char*, CException* e, BOOL, UINT) override {
        reported.push_back(COleException::Process(e));
    }

private:
    CString ReadText(const char* name) {
        COleStreamFile file;
        if (!file.OpenStream(m_lpRootStg.Get(), name, STGM_READ | STGM_SHARE_EXCLUSIVE))
            AfxThrowOleException(file.m_scLastError);
        CArchive archive(&file, CArchive::load);
        CString text;
        archive >> text;
        return text;
    }
    void WriteText(const char* name, const CString& text) {
        COleStreamFile file;
        if (!file.CreateStream(m_lpRootStg.Get(), name)) AfxThrowOleException(file.m_scLastError);
        CArchive archive(&file, CArchive::store);
        archive << text;
    }
};

// The default streams: one "Contents" through Serialize.
class NotesDocument : public COleDocument {
public:
    NotesDocument() {
        EnableCompoundFile();
        m_bAutoDelete = FALSE;
    }
    std::string text;
    std::vector<SCODE> reported;
    void Serialize(CArchive& archive) override {
        if (archive.IsStoring()) {
            archive.Write(text.data(), static_cast<UINT>(text.size()));
        } else {
            char buffer[256];
            text.clear();
            while (UINT got = archive.GetFile()->Read(buffer, sizeof buffer)) text.append(buffer, got);
        }
    }
    void ReportSaveLoadException(const char*, CException* e, BOOL, UINT) override {
        reported.push_back(COleException::Process(e));
    }
};

class CompoundDocumentTest : public ::testing::Test {
protected:
    ui_testing::UiDriver driver;
};

TEST_F(CompoundDocumentTest, SavedStreamsReadBackAfterReopening) {
    const std::string path = Home() + "/workspace.pws";
    {
        WorkspaceDocument document;
        ASSERT_TRUE(document.OnNewDocument());
        document.source = "This is a pen.";
        document.target = "これはペンです。";
        ASSERT_TRUE(document.DoSave(path.c_str()));
        EXPECT_TRUE(document.reported.empty());
        EXPECT_NE(document.GetRootStorage(), nullptr);  // kept while the document is open
        EXPECT_FALSE(document.IsModified());
        // A second save commits into the storage it holds.
        document.target = "ペンです。";
        ASSERT_TRUE(document.DoSave(path.c_str()));
        document.OnCloseDocument();
        EXPECT_EQ(document.GetRootStorage(), nullptr);
    }
    EXPECT_TRUE(IsCompoundFile(path));
    WorkspaceDocument reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    EXPECT_EQ(reopened.source, CString("This is a pen."));
    EXPECT_EQ(reopened.target, CString("ペンです。"));
    ASSERT_NE(reopened.GetRootStorage(), nullptr);
    // Open transacted read-write, denying writers to others.
    STATSTG stat;
    ASSERT_EQ(reopened.GetRootStorage()->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.grfMode, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_WRITE);
}

TEST_F(CompoundDocumentTest, ALoadMissingARequiredStreamReleasesTheStorageAndReportsIt) {
    const std::string path = Home() + "/half.pws";
    {
        const std::u16string name(path.begin(), path.end());
        ComPtr<IStorage> storage;
        ASSERT_EQ(StgCreateDocfile(name.c_str(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, 0, &storage),
                  S_OK);
        COleStreamFile file;
        ASSERT_TRUE(file.CreateStream(storage.Get(), "Source"));
        CArchive archive(&file, CArchive::store);
        archive << CString("only the source");
    }
    WorkspaceDocument document;
    EXPECT_FALSE(document.OnOpenDocument(path.c_str()));
    EXPECT_EQ(document.reported, std::vector<SCODE>{STG_E_FILENOTFOUND});
    EXPECT_EQ(document.GetRootStorage(), nullptr);
    // Released: another opener may write the file now.
    const std::u16string name(path.begin(), path.end());
    ComPtr<IStorage> writer;
    EXPECT_EQ(StgOpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &writer), S_OK);
}

TEST_F(CompoundDocumentTest, ASaveThatFailsHalfWayLeavesTheEarlierFileByteForByte) {
    const std::string path = Home() + "/kept.pws";
    WorkspaceDocument document;
    ASSERT_TRUE(document.OnNewDocument());
    document.source = "first source";
    document.target = "first target";
    ASSERT_TRUE(document.DoSave(path.c_str()));
    const std::string before = ReadWhole(path);

    document.source = "second source";
    document.failHalfWay = true;
    document.SetModifiedFlag();
    EXPECT_FALSE(document.DoSave(path.c_str()));
    EXPECT_EQ(document.reported, std::vector<SCODE>{STG_E_MEDIUMFULL});
    EXPECT_EQ(ReadWhole(path), before);
    EXPECT_TRUE(document.IsModified());
    // The storage went back too: a later good save writes both streams anew.
    document.failHalfWay = false;
    ASSERT_TRUE(document.DoSave(path.c_str()));
    WorkspaceDocument reopened;
    document.OnCloseDocument();
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    EXPECT_EQ(reopened.source, CString("second source"));

    // A failed save to a new path leaves no file there.
    const std::string fresh = Home() + "/never.pws";
    reopened.failHalfWay = true;
    EXPECT_FALSE(reopened.DoSave(fresh.c_str()));
    EXPECT_FALSE(std::ifstream(fresh).good());
}

TEST_F(CompoundDocumentTest, SaveAsWritesANewCompoundFileAndTheDocumentMovesToIt) {
    const std::string first = Home() + "/first.pws";
    const std::string second = Home() + "/second.pws";
    WorkspaceDocument document;
    ASSERT_TRUE(document.OnNewDocument());
    document.source = "one";
    document.target = "two";
    ASSERT_TRUE(document.DoSave(first.c_str()));
    const std::string firstBytes = ReadWhole(first);
    document.target = "three";
    ASSERT_TRUE(document.DoSave(second.c_str()));
    EXPECT_EQ(document.GetPathName(), CString(second.c_str()));
    EXPECT_TRUE(IsCompoundFile(second));
    EXPECT_EQ(ReadWhole(first), firstBytes);
    // The first file is no longer held: it can be opened for writing.
    const std::u16string name(first.begin(), first.end());
    ComPtr<IStorage> writer;
    EXPECT_EQ(StgOpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &writer), S_OK);
    writer = nullptr;
    document.OnCloseDocument();
    WorkspaceDocument reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(second.c_str()));
    EXPECT_EQ(reopened.target, CString("three"));
}

TEST_F(CompoundDocumentTest, APlainFileOpensThroughConversionAndSavesAsACompoundFile) {
    const std::string path = Home() + "/notes.txt";
    std::ofstream(path, std::ios::binary) << "plain notes";
    NotesDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
    EXPECT_TRUE(document.reported.empty());
    EXPECT_EQ(document.text, "plain notes");
    EXPECT_EQ(ReadWhole(path), "plain notes");  // nothing written by opening
    document.SetPathName(path.c_str(), FALSE);
    document.text += " and more";
    ASSERT_TRUE(document.DoSave(path.c_str()));
    EXPECT_TRUE(IsCompoundFile(path));
    document.OnCloseDocument();
    NotesDocument reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path.c_str()));
    EXPECT_EQ(reopened.text, "plain notes and more");
}

TEST_F(CompoundDocumentTest, AFileThatCannotBeWrittenOpensReadOnly) {
    const std::string path = Home() + "/shared.pws";
    {
        NotesDocument writer;
        ASSERT_TRUE(writer.OnNewDocument());
        writer.text = "shared";
        ASSERT_TRUE(writer.DoSave(path.c_str()));
        writer.OnCloseDocument();
    }
    // Another opener reads it while letting others read and write: our
    // read-write open is refused (we deny writing), the read-only one is not.
    const std::u16string name(path.begin(), path.end());
    ComPtr<IStorage> other;
    ASSERT_EQ(StgOpenStorage(name.c_str(), nullptr, STGM_READWRITE | STGM_TRANSACTED | STGM_SHARE_DENY_NONE, nullptr,
                             0, &other),
              S_OK);
    NotesDocument document;
    ASSERT_TRUE(document.OnOpenDocument(path.c_str()));
    EXPECT_EQ(document.text, "shared");
    STATSTG stat;
    ASSERT_EQ(document.GetRootStorage()->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.grfMode & 0x3, STGM_READ);
}

TEST_F(CompoundDocumentTest, ADamagedOrMissingFileIsReportedWithItsStorageCode) {
    const std::string damaged = Home() + "/damaged.pws";
    std::string bytes = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    bytes.resize(700, '\0');
    std::ofstream(damaged, std::ios::binary) << bytes;
    NotesDocument document;
    EXPECT_FALSE(document.OnOpenDocument(damaged.c_str()));
    EXPECT_FALSE(document.OnOpenDocument((Home() + "/missing.pws").c_str()));
    EXPECT_EQ(document.reported, (std::vector<SCODE>{STG_E_INVALIDHEADER, STG_E_FILENOTFOUND}));
    EXPECT_EQ(document.GetRootStorage(), nullptr);
    EXPECT_EQ(ReadWhole(damaged), bytes);
}

}  // namespace
}  // namespace pennaro::testing
