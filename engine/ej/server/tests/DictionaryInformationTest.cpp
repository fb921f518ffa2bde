// The engine's dictionary information interface over the user data folder
// of the test's PENNARO_HOME: kinds, listings, paths, dictionary locations,
// error texts, and making and removing files of every kind, with the names
// that must not reach outside a kind's folder and the files in use that stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ej/server/TranslationEngine.h"
#include "engine/ej/server/tests/EngineInterfaceTest.h"
#include "engine/ej/service/UserFileOperations.h"
#include "engine/ej/userdict/UDFileObject.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/SafeArray.h"
#include "platform/com/ServerModule.h"
#include "platform/com/Variant.h"
#include "platform/testsupport/TestHome.h"
#include "platform/text/StrictUtf8.h"

namespace pennaro::testing {
namespace {

namespace fs = std::filesystem;

// The helpers each make one interface call and unpack its result. Tests mostly take file locations
// from Path, so they follow the interface's own folders instead of spelling them out.
class DictionaryInformationTest : public EngineInterfaceTest<IZRDictionaryInformation> {
  protected:
    DictionaryInformationTest() : EngineInterfaceTest(IID_IZRDictionaryInformation) {}

    // The file need not exist: the path is worked out from the kind and the name. A kind without
    // files gives an empty path, still with S_OK.
    std::string Path(LONG kind, std::u16string_view name) {
        Bstr path;
        EXPECT_EQ(info_->GetDictionaryFilePath(kind, Bstr(name).Get(), &path), S_OK);
        std::string narrow;
        EXPECT_TRUE(EncodeUtf8(path.View(), narrow));
        return narrow;
    }
    std::u16string Mangled(LONG kind, std::u16string_view name) {
        Bstr mangled;
        EXPECT_EQ(info_->GetDictionaryMangledName(kind, Bstr(name).Get(), &mangled), S_OK);
        return std::u16string(mangled.View());
    }
    // The HRESULT of CreateDictionary or DeleteDictionary, and its errCode
    // (-1 when it set none).
    std::pair<HRESULT, INT> Create(LONG kind, std::u16string_view name) {
        // -1 is not a code these tests expect from a finished call, so it shows that the call left
        // errCode alone. Refused names are recognised that way, while 0 means done.
        INT code = -1;
        const HRESULT hr = info_->CreateDictionary(kind, Bstr(name).Get(), &code);
        return {hr, code};
    }
    std::pair<HRESULT, INT> Delete(LONG kind, std::u16string_view name) {
        INT code = -1;
        const HRESULT hr = info_->DeleteDictionary(kind, Bstr(name).Get(), &code);
        return {hr, code};
    }
    // Holds for unknown kinds as well: they must answer S_OK, code 0 and an empty list, or the
    // checks in here fail.
    std::vector<std::u16string> Available(LONG kind) {
        Variant list;
        INT code = -1;
        EXPECT_EQ(info_->GetAvailableDictionaries(kind, &list, &code), S_OK);
        EXPECT_EQ(code, 0);
        return StringsOfList(list);
    }

    // A reference, not a copy, so it shows whatever object_ holds at the time of use, even if that
    // is set after this fixture is constructed.
    ComPtr<IZRDictionaryInformation>& info_ = object_;
};

TEST_F(DictionaryInformationTest, KindsListTheirFilesAndUnknownCodesNothing) {
    // The kinds are single bits, and a combination such as 6 (2 and 4) is answered like an unknown
    // code: limit -1 and no path.
    const struct {
        LONG kind;
        INT limit;
        const char* folder;  // the path's last folders, or "" for no path
        const char* file;
    } kinds[] = {
        {1, -1, "", ""},
        {2, 32, "EJTranslation/USER", "n.MQUEJ"},
        {4, 32, "EJTranslation/TMA", "n.MQMEJ"},
        {8, 32, "EJTranslation/SEF", "n.SEFEJ"},
        {16, 32, "EJTranslation/PRE", "n.PREEJ"},
        {32, 32, "EJTranslation/POST", "n.PSTEJ"},
        {64, -1, "", ""},
        {128, 32, "EJTranslation/LEARNING", "n"},
        {6, -1, "", ""},
        {0, -1, "", ""},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        INT limit = 0;
        ASSERT_EQ(info_->LimitNewFileName(k.kind, &limit), S_OK);
        EXPECT_EQ(limit, k.limit);
        INT valid = -1;
        EXPECT_EQ(info_->IsValidNewFileName(k.kind, Bstr(u"").Get(), &valid), S_OK);
        EXPECT_EQ(valid, 0);
        // The given extension is replaced by the kind's own, so "n.ext" becomes "n.MQUEJ" for kind
        // 2. Kind 128 names a folder and just drops it, giving "n".
        const std::string path = Path(k.kind, u"n.ext");
        if (*k.folder == '\0') {
            EXPECT_EQ(path, "");
            continue;
        }
        EXPECT_EQ(fs::path(path).filename(), k.file);
        // Joins the names of the last two folders, for example "EJTranslation" and "USER", so the
        // check does not depend on where the test's home lies.
        EXPECT_EQ((fs::path(path).parent_path().parent_path().filename() / fs::path(path).parent_path().filename()),
                  fs::path(k.folder));
    }
    EXPECT_TRUE(Available(1).empty());
    EXPECT_TRUE(Available(6).empty());
    EXPECT_TRUE(Available(8).empty());

    WriteTestFile(Path(8, u"Rules"), "");
    // This file sits in the right folder with the wrong extension, so the listing below must leave
    // it out.
    WriteTestFile(fs::path(Path(8, u"Rules")).parent_path() / "other.txt", "");
    // Learning data is a folder, so a directory is what the listing of kind 128 has to find.
    fs::create_directories(Path(128, u"Learned"));
    EXPECT_EQ(Available(8), std::vector<std::u16string>{u"file:///Rules.SEFEJ"});
    EXPECT_EQ(Available(128), std::vector<std::u16string>{u"file:///Learned"});
}

TEST_F(DictionaryInformationTest, DictionaryLocationsOfNames) {
    EXPECT_EQ(Mangled(2, u"ユーザ辞書（標準）"), u"file:///_PENNAROUSER.MQUEJ");
    // Only the exact display name is the default dictionary's.
    EXPECT_EQ(Mangled(2, u"ユーザ辞書（標準）.MQUEJ"), u"file:///ユーザ辞書（標準）.MQUEJ.MQUEJ");
    EXPECT_EQ(Mangled(1, u"C:\\Pennaro\\Quillon E to J Dictionary.sdej"),
              u"builtin://Quillon E to J Dictionary.SDEJ");
    EXPECT_EQ(Mangled(128, u"notes"), u"file:///notes");
    // A prefix that is already there is not doubled; only the missing extension is added.
    EXPECT_EQ(Mangled(8, u"file:///Rules"), u"file:///Rules.SEFEJ");
    // Technical dictionaries by their display names, in any case.
    const std::vector<std::u16string> files = {u"MEDICAL.TD", u"law.td"};
    // The two lists run in parallel. "LAW" matches the name "Law" at index 1, so the file at index
    // 1, "law.td", is taken and its extension replaced, giving "law.TD".
    const std::vector<std::u16string> names = {u"Medicine", u"Law"};
    EXPECT_EQ(GetMangledDictionaryName(u"LAW", u".TD", files, names), u"file:///law.TD");
    // A name that matches no display name is used as the file name itself.
    EXPECT_EQ(GetMangledDictionaryName(u"Chemistry", u".TD", files, names), u"file:///Chemistry.TD");
}

TEST_F(DictionaryInformationTest, ErrorTexts) {
    // The codes from 0x20000000 are the interface's own and have texts in two languages. 80 and 32
    // are system codes, and 32 keeps its English text even when Japanese is asked for.
    const struct {
        INT code;
        const char16_t* language;
        const char16_t* text;
    } cases[] = {
        {0x20000000, u"English", u"GetAvailableDictionaries() Error"},
        {0x20000000, u"Japanese", u"GetAvailableDictionaries() に失敗"},
        {0x20000001, u"English", u"CreateNewUserDictionary() Error"},
        // The comparison is exact: any other spelling is answered in Japanese.
        {0x20000001, u"english", u"CreateNewUserDictionary() に失敗"},
        {0x20000001, nullptr, u"CreateNewUserDictionary() に失敗"},
        {80, u"English", u"The file exists."},
        {32, u"Japanese", u"The process cannot access the file because it is being used by another process."},
    };
    for (const auto& c : cases) {
        Bstr text;
        // The temporary Bstr lives until the end of the full expression, so its pointer stays
        // valid through the call.
        ASSERT_EQ(info_->GetErrorMessage(c.code, c.language ? Bstr(c.language).Get() : nullptr, &text), S_OK)
            << c.code;
        EXPECT_EQ(text.View(), c.text);
    }
    Bstr none;
    // The code just after the two known ones has no text, so the range has no general message; an
    // unknown system code fails the same way.
    EXPECT_EQ(info_->GetErrorMessage(0x20000002, Bstr(u"English").Get(), &none), E_FAIL);
    EXPECT_EQ(info_->GetErrorMessage(1234567, Bstr(u"English").Get(), &none), E_FAIL);
}

TEST_F(DictionaryInformationTest, UserDictionariesAreNeverReplacedOrRemovedWhileOpen) {
    const std::string existing = Path(2, u"Mine");
    WriteTestFile(existing, "entries");
    // A refusal is reported in errCode while the call itself returns S_OK, so both halves of the
    // pair matter. 80 is the code whose text is "The file exists."
    EXPECT_EQ(Create(2, u"Mine"), std::make_pair(S_OK, INT{80}));
    EXPECT_EQ(ReadTestFile(existing), "entries");
    // A new name makes an empty user dictionary, released at once; making
    // it again gives 80 and leaves it.
    EXPECT_EQ(Create(2, u"file:///New.MQUEJ"), std::make_pair(S_OK, INT{0}));
    const std::string made = Path(2, u"New");
    std::u16string madeWide;
    ASSERT_TRUE(DecodeUtf8(made, madeWide));
    EXPECT_FALSE(IsUserDictionaryFileOpen(madeWide));
    const std::string madeBytes = ReadTestFile(made);
    // A dictionary without entries still has bytes in its file, unlike the rule files, which are
    // made with size 0.
    EXPECT_FALSE(madeBytes.empty());
    {
        ComPtr<IUnknown> opened;  // an existing dictionary opens as one
        // The object is held only within this block, so the file is closed again before the next
        // Create and the 80 there comes from the file's existence.
        EXPECT_EQ(OpenUserDictionaryFileObject(madeWide, 0, IID_IUnknown, opened.AsOutVoid()), S_OK);
    }
    EXPECT_EQ(Create(2, u"New"), std::make_pair(S_OK, INT{80}));
    EXPECT_EQ(ReadTestFile(made), madeBytes);

    // A dictionary this process has open.
    const std::string open = Path(2, u"Open");
    std::u16string wide;
    ASSERT_TRUE(DecodeUtf8(open, wide));
    ComPtr<IUnknown> file;
    // Creates the dictionary and keeps it open through the object, which is what makes the delete
    // and the rename below answer 32.
    ASSERT_EQ(OpenUserDictionaryFileObject(wide, kUDFileCreateMode, IID_IUnknown, file.AsOutVoid()), S_OK);
    const std::string bytes = ReadTestFile(open);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(Delete(2, u"Open"), std::make_pair(S_OK, INT{32}));
    INT code = -1;
    // The new name comes first and the present one second. The refusal must leave the bytes as
    // they were and no file under the new name.
    EXPECT_EQ(info_->RenameDictionary(2, Bstr(u"Renamed").Get(), Bstr(u"file:///Open.MQUEJ").Get(), &code), S_OK);
    EXPECT_EQ(code, 32);
    EXPECT_EQ(ReadTestFile(open), bytes);
    EXPECT_FALSE(fs::exists(Path(2, u"Renamed")));

    file.Reset();
    // The file keeps its name here: the Delete that follows still finds it under "Open".
    EXPECT_EQ(info_->RenameDictionary(2, Bstr(u"Renamed").Get(), Bstr(u"Open").Get(), &code), E_FAIL);
    EXPECT_EQ(Delete(2, u"Open"), std::make_pair(S_OK, INT{0}));
    EXPECT_FALSE(fs::exists(open));
    // The file went with the previous call, so a second delete answers 2, the code for a missing
    // file.
    EXPECT_EQ(Delete(2, u"Open"), std::make_pair(S_OK, INT{2}));

    // Without a folder of user dictionaries nothing is made or removed
    // anywhere else.
    const fs::path folder = fs::path(made).parent_path();
    fs::remove_all(folder);
    // A plain file now takes the folder's place, so the folder can't simply be made again by the
    // next Create.
    WriteTestFile(folder.string(), "not a folder");
    EXPECT_EQ(Create(2, u"Lost"), std::make_pair(S_OK, INT{0x20000001}));
    // 3 stands for a missing folder, as against 2 for a missing file in a folder that exists.
    EXPECT_EQ(Delete(2, u"Lost"), std::make_pair(S_OK, INT{3}));
    // If the missing folder gave an empty string, joining it to the name would lead to the root
    // directory, so the test looks there.
    EXPECT_FALSE(fs::exists("/Lost.MQUEJ"));
    EXPECT_EQ(ReadTestFile(folder.string()), "not a folder");
}

TEST_F(DictionaryInformationTest, RuleFilesAndArchivesAreMadeNewAndRemoved) {
    for (const LONG kind : {LONG{4}, LONG{8}, LONG{16}, LONG{32}}) {
        SCOPED_TRACE(kind);
        const std::string path = Path(kind, u"Made");
        EXPECT_EQ(Create(kind, u"Made"), std::make_pair(S_OK, INT{0}));
        ASSERT_TRUE(fs::exists(path));
        EXPECT_EQ(fs::file_size(path), 0u);
        // Contents are written so that a second Create that emptied the file would be noticed.
        WriteTestFile(path, "kept");
        EXPECT_EQ(Create(kind, u"Made"), std::make_pair(S_OK, INT{80}));
        EXPECT_EQ(ReadTestFile(path), "kept");
        EXPECT_EQ(Delete(kind, u"file:///Made"), std::make_pair(S_OK, INT{0}));
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(Delete(kind, u"Made"), std::make_pair(S_OK, INT{2}));
    }
    // Kinds without files and combined codes such as 3 (1 and 2) fail the call itself. Only the
    // HRESULT is compared, so errCode is left open here.
    for (const LONG kind : {LONG{1}, LONG{64}, LONG{6}, LONG{3}}) {
        EXPECT_EQ(Create(kind, u"Made").first, E_FAIL);
        EXPECT_EQ(Delete(kind, u"Made").first, E_FAIL);
    }
    // With both the name and the errCode pointer null, the call must fail with a result and not
    // write through the null pointer.
    EXPECT_EQ(info_->CreateDictionary(8, nullptr, nullptr), E_FAIL);
}

TEST_F(DictionaryInformationTest, RuleFileNamesThatReachOutsideAreRefused) {
    const fs::path folder = fs::path(Path(8, u"x")).parent_path();
    // This is where "../x" would lead from the rule folder once the extension is added, so a name
    // that got through would touch this file.
    const fs::path outside = folder.parent_path() / "x.SEFEJ";
    WriteTestFile(outside.string(), "outside");
    // Both kinds of slash, a drive letter, an absolute path and the dot names are covered. Even
    // "a/x" is refused, although kind 128 accepts such a name by its last element.
    for (const char16_t* name : {u"../x", u"..\\x", u"a/x", u"..", u".", u"", u"C:x", u"/x"}) {
        std::string traced;
        EncodeUtf8(name, traced);
        SCOPED_TRACE(traced);
        EXPECT_EQ(Create(8, name), std::make_pair(E_INVALIDARG, INT{-1}));
        EXPECT_EQ(Delete(8, name), std::make_pair(E_INVALIDARG, INT{-1}));
    }
    EXPECT_EQ(ReadTestFile(outside.string()), "outside");
    // is_empty throws for a path that does not exist, so the folder itself must be there by now,
    // with nothing made in it.
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(DictionaryInformationTest, LearningFoldersByTheLastElementOfTheirName) {
    const fs::path learning = fs::path(Path(128, u"n")).parent_path();
    const fs::path translation = learning.parent_path();
    WriteTestFile((translation / "beside.txt").string(), "beside");
    // The two files guard the learning folder and its parent: "." would address the first and ".."
    // the second, and a delete removes the files directly inside the folder it addresses.
    WriteTestFile((learning / "plain.txt").string(), "plain");
    // Only the last element is judged, so "a/.." is refused for its "..", and a name ending in a
    // backslash for its empty last element.
    for (const char16_t* name : {u"", u".", u"..", u"a/..", u"a\\"}) {
        EXPECT_EQ(Create(128, name), std::make_pair(E_INVALIDARG, INT{-1}));
        EXPECT_EQ(Delete(128, name), std::make_pair(E_INVALIDARG, INT{-1}));
    }
    EXPECT_EQ(ReadTestFile((translation / "beside.txt").string()), "beside");
    EXPECT_EQ(ReadTestFile((learning / "plain.txt").string()), "plain");

    // "file:///n" and "a/n" both address the folder n.
    EXPECT_EQ(Create(128, u"file:///n"), std::make_pair(S_OK, INT{0}));
    ASSERT_TRUE(fs::is_directory(learning / "n"));
    WriteTestFile((learning / "n" / "data").string(), "learned");
    fs::create_directories(learning / "n" / "kept");
    // The link points to a file outside the folder. Deleting must remove the link and leave its
    // target, which is read again below.
    fs::create_symlink(translation / "beside.txt", learning / "n" / "link");
    // The call reports success with code 0 even though the folder stays because of its subfolder,
    // so a caller can't conclude from 0 that the folder is gone.
    EXPECT_EQ(Delete(128, u"a/n"), std::make_pair(S_OK, INT{0}));
    // Its files and links went, its subfolder stays, and so does it then.
    EXPECT_FALSE(fs::exists(learning / "n" / "data"));
    // symlink_status looks at the link itself. Plain exists follows it, and would report a
    // leftover link as absent if its target were gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(learning / "n" / "link")));
    EXPECT_TRUE(fs::is_directory(learning / "n" / "kept"));
    EXPECT_EQ(ReadTestFile((translation / "beside.txt").string()), "beside");
    fs::remove(learning / "n" / "kept");
    EXPECT_EQ(Delete(128, u"n"), std::make_pair(S_OK, INT{0}));
    EXPECT_FALSE(fs::exists(learning / "n"));
    // A folder that is not there is no failure.
    EXPECT_EQ(Delete(128, u"never"), std::make_pair(S_OK, INT{0}));
    // A learning name with an extension keeps it in the folder's name.
    EXPECT_EQ(Create(128, u"set.v2"), std::make_pair(S_OK, INT{0}));
    EXPECT_TRUE(fs::is_directory(learning / "set.v2"));
    // Path drops the extension that Create keeps, so for such a name it does not lead to the
    // folder just made; the check above builds the location by hand.
    EXPECT_EQ(fs::path(Path(128, u"set.v2")).filename(), "set");
}

}  // namespace
}  // namespace pennaro::testing
