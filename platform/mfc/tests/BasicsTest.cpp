// Run-time classes, exceptions by pointer, strings, files and archives.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/mfc/FrameworkStrings.h"
#include "platform/mfc/String.h"
#include "platform/resources/Resources.h"
#include "TestApplication.h"

namespace pennaro::testing {
namespace {

TEST(RuntimeClassTest, KindsAndDynamicCreation) {
    CObject* made = RUNTIME_CLASS(CTestView)->CreateObject();
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CView)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CDocument)));
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CTestView");
    delete made;
    EXPECT_EQ(RUNTIME_CLASS(CView)->CreateObject(), nullptr);  // abstract: no dynamic creation
}

TEST(ExceptionTest, ThrownAndCaughtByPointerAndEndedWithDelete) {
    try {
        AfxThrowFileException(CFileException::sharingViolation, 16, "a.tst");
    } catch (CException* e) {
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CFileException)));
        auto* file = static_cast<CFileException*>(e);
        EXPECT_EQ(file->m_cause, 11);
        char text[256];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
        EXPECT_NE(std::string(text).find("a.tst"), std::string::npos);
        e->Delete();
    }
    const struct {
        void (*thrower)();
        const CRuntimeClass* kind;
        int cause;
    } rows[] = {
        {[] { AfxThrowArchiveException(CArchiveException::badSchema); }, RUNTIME_CLASS(CArchiveException), 7},
        {[] { AfxThrowArchiveException(CArchiveException::endOfFile); }, RUNTIME_CLASS(CArchiveException), 3},
        {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException), -1},
        {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException), -1},
        {[] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException), -1},
    };
    for (const auto& row : rows) {
        try {
            row.thrower();
            ADD_FAILURE() << "nothing thrown";
        } catch (CException* e) {
            EXPECT_TRUE(e->IsKindOf(row.kind)) << row.kind->m_lpszClassName;
            if (row.cause >= 0) {
                EXPECT_EQ(static_cast<CArchiveException*>(e)->m_cause, row.cause);
            }
            e->Delete();
        }
    }
    try {
        AfxThrowOleException(static_cast<SCODE>(0x80030002L));
    } catch (COleException* e) {
        EXPECT_EQ(COleException::Process(e), static_cast<SCODE>(0x80030002L));
        e->Delete();
    }
    CMemoryException memory;
    EXPECT_EQ(COleException::Process(&memory), static_cast<SCODE>(0x8007000EL));
}

TEST(StringTest, TheNarrowStringKeepsDoubleByteCharactersWhole) {
    // 表 is 0x95 0x5C in code page 932: its trail byte is no backslash.
    const CString path("C:\\\x95\x5C\\file.txt");
    EXPECT_EQ(path.ReverseFind('\\'), 5);
    EXPECT_EQ(path.Find('\\', 3), 5);
    CString upper("ab\x95\x5Cz");
    upper.MakeUpper();
    EXPECT_EQ(upper, CString("AB\x95\x5CZ"));
    CString replaced("\x95\x5C\\");
    EXPECT_EQ(replaced.Replace('\\', '/'), 1);
    EXPECT_EQ(replaced, CString("\x95\x5C/"));

    CString formatted;
    formatted.Format("%s=%d", "n", 42);
    EXPECT_EQ(formatted, CString("n=42"));
    EXPECT_EQ(CString("Abc").CompareNoCase("aBC"), 0);
    EXPECT_LT(CString("abc").Compare("abd"), 0);
    CString trimmed("  x y \t");
    trimmed.Trim();
    EXPECT_EQ(trimmed, CString("x y"));
    EXPECT_EQ(CString("hello").Mid(1, 3), CString("ell"));
    EXPECT_EQ(CString("hello").Left(99), CString("hello"));
    EXPECT_EQ(CString("hello").Right(2), CString("lo"));
    EXPECT_EQ(CString(u"翻訳").Wide(), u"翻訳");
    CString buffer;
    std::strcpy(buffer.GetBuffer(10), "abc");
    buffer.ReleaseBuffer();
    EXPECT_EQ(buffer.GetLength(), 3);
}

TEST(StringTest, TheFrameworkStringsComeInEachLanguageBehindTheProgramsOwn) {
    const LANGID before = GetThreadUILanguage();
    const struct {
        LANGID language;
        UINT id;
        const char16_t* text;
    } rows[] = {
        {LANG_ENGLISH, AFX_IDS_IDLEMESSAGE, u"For Help, press F1"},
        {LANG_SPANISH, AFX_IDS_IDLEMESSAGE, u"Para ir a Ayuda, presione F1"},
        {LANG_ENGLISH, AFX_IDS_UNTITLED, u"Untitled"},
        {LANG_ENGLISH, AFX_IDP_FAILED_TO_OPEN_DOC, u"Failed to open document."},
        {LANG_JAPANESE, AFX_IDP_FAILED_TO_SAVE_DOC, u"ﾄﾞｷｭﾒﾝﾄの保存に失敗しました。"},
        {LANG_ENGLISH, AFX_IDP_FAILED_INVALID_FORMAT, u"Unexpected file format."},
        {LANG_ENGLISH, AFX_IDP_FAILED_DISK_FULL, u"Destination disk drive is full."},
        {LANG_ENGLISH, AFX_IDP_FAILED_TO_START_PRINT, u"Could not start print job."},
        {LANG_ENGLISH, AFX_IDP_COMMAND_FAILURE, u"Command failed."},
        {LANG_ENGLISH, ID_INDICATOR_EXT, u"EXT"},
        {LANG_JAPANESE, ID_INDICATOR_EXT, u"EXT"},
        {LANG_ENGLISH, ID_TEST_EVERYWHERE, u"Handled everywhere\nEverywhere"},  // the program's own
    };
    for (const auto& row : rows) {
        SetThreadUILanguage(row.language);
        CStringW text;
        EXPECT_TRUE(text.LoadString(row.id)) << row.id;
        EXPECT_EQ(text.Str(), row.text) << row.id;
    }
    SetThreadUILanguage(LANG_ENGLISH);
    CString missing("x");
    EXPECT_FALSE(missing.LoadString(1));
    EXPECT_TRUE(missing.IsEmpty());
    SetThreadUILanguage(before);
}

TEST(ArchiveTest, ValuesAndStringsReadBackAndACutArchiveIsAnError) {
    CMemFile memory;
    {
        CArchive out(&memory, CArchive::store);
        out << static_cast<BYTE>(7) << static_cast<WORD>(0x1234) << static_cast<LONG>(-5) << CString("short")
            << CString(std::string(300, 'x')) << CString(std::string(70000, 'y'));
    }
    memory.SeekToBegin();
    CArchive in(&memory, CArchive::load);
    BYTE b = 0;
    WORD w = 0;
    LONG l = 0;
    CString s1, s2, s3;
    in >> b >> w >> l >> s1 >> s2 >> s3;
    EXPECT_EQ(b, 7);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(l, -5);
    EXPECT_EQ(s1, CString("short"));
    EXPECT_EQ(s2.GetLength(), 300);
    EXPECT_EQ(s3.GetLength(), 70000);
    try {
        in >> b;
        ADD_FAILURE() << "read past the end";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
        e->Delete();
    }
    // A length longer than what follows is damage: refused without allocating it.
    const BYTE damaged[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
    CMemFile cut(damaged, sizeof damaged);
    CArchive bad(&cut, CArchive::load);
    try {
        bad >> s1;
        ADD_FAILURE() << "a damaged length was read";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
        e->Delete();
    }
}

TEST(FileTest, OpenReadWriteAndTheCauseOfAFailure) {
    char folder[] = "/tmp/mfcfileXXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    const std::string path = std::string(folder) + "/a.tst";
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        file.Write("hello", 5);
    }
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    char text[8] = {};
    EXPECT_EQ(file.Read(text, 8), 5u);
    EXPECT_EQ(std::string(text), "hello");
    EXPECT_EQ(file.GetLength(), 5u);
    file.Close();
    CFileException error;
    EXPECT_FALSE(file.Open((std::string(folder) + "/missing").c_str(), CFile::modeRead, &error));
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);
    unlink(path.c_str());
    rmdir(folder);
}

}  // namespace
}  // namespace pennaro::testing
