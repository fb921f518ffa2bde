#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/ej/service/EngineExceptions.h"
#include "engine/common/markup/SgmlCatalog.h"
#include "engine/ej/service/SymbolicLinks.h"
#include "engine/ej/service/tests/RegistryFixture.h"
#include "platform/files/FileException.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {
namespace {

constexpr char kCatalogKey[] = "Software\\Quillon Corp.\\PennaroV6\\SGMLCatalog";

TEST(SgmlCatalogTest, NumberedPairsUpToTheFirstGap) {
    std::string location = "unchanged";
    EXPECT_TRUE(ReadSGMLCatalogDocTypes().empty());  // and the key is made
    HKEY key{};
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kCatalogKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    RegCloseKey(key);

    SetRegistryString(HKEY_CURRENT_USER, kCatalogKey, "DocTypes0", "-//Acme//DTD Manual//EN");
    SetRegistryString(HKEY_CURRENT_USER, kCatalogKey, "FilePath0", "file:///manual.scheme");
    SetRegistryString(HKEY_CURRENT_USER, kCatalogKey, "DocTypes2", "-//Acme//DTD Note//EN");
    SetRegistryString(HKEY_CURRENT_USER, kCatalogKey, "FilePath2", "file:///note.scheme");
    EXPECT_EQ(ReadSGMLCatalogDocTypes(), std::vector<std::u16string>{u"-//Acme//DTD Manual//EN"});
    EXPECT_FALSE(LookupSGMLCatalog(u"-//Acme//DTD Note//EN", location));
    EXPECT_FALSE(LookupSGMLCatalog(u"-//ACME//DTD Manual//EN", location));
    EXPECT_EQ(location, "unchanged");
    ASSERT_TRUE(LookupSGMLCatalog(u"-//Acme//DTD Manual//EN", location));
    EXPECT_EQ(location, "file:///manual.scheme");

    // An empty identifier is kept; a FilePath that is no text answers false.
    SetRegistryString(HKEY_CURRENT_USER, kCatalogKey, "DocTypes1", "");
    SetRegistryDword(HKEY_CURRENT_USER, kCatalogKey, "FilePath1", 3);
    EXPECT_EQ(ReadSGMLCatalogDocTypes().size(), 3u);
    location = "unchanged";
    EXPECT_FALSE(LookupSGMLCatalog(u"", location));
    EXPECT_EQ(location, "unchanged");
    ASSERT_TRUE(LookupSGMLCatalog(u"-//Acme//DTD Note//EN", location));
    EXPECT_EQ(location, "file:///note.scheme");
}

TEST(SymbolicLinksTest, ChainsResolveAndLoopsFail) {
    namespace fs = std::filesystem;
    const std::string folder = fs::canonical(MakeTestFolder("links")).string();
    WriteTestFile(folder + "/dict.sdej", "d");
    fs::create_symlink(folder + "/dict.sdej", folder + "/first");
    fs::create_symlink("first", folder + "/second");
    EXPECT_EQ(ResolveShellLinks(folder + "/second"), folder + "/dict.sdej");
    EXPECT_EQ(ResolveShellLinks(folder + "\\dict.sdej"), folder + "/dict.sdej");

    fs::create_symlink(folder + "/loop-b", folder + "/loop-a");
    fs::create_symlink(folder + "/loop-a", folder + "/loop-b");
    try {
        ResolveShellLinks(folder + "/loop-a");
        ADD_FAILURE() << "no throw";
    } catch (const SymlinkException& e) {
        EXPECT_EQ(e.Path(), folder + "/loop-a");
    }
    try {
        ResolveShellLinks(folder + "/missing.sdej");
        ADD_FAILURE() << "no throw";
    } catch (const FileException& e) {
        EXPECT_EQ(e.FileName(), folder + "/missing.sdej");
    }
    // A link to nothing is a missing file, not a loop.
    fs::create_symlink(folder + "/gone", folder + "/dangling");
    EXPECT_THROW(ResolveShellLinks(folder + "/dangling"), FileException);
}

}  // namespace
}  // namespace pennaro::testing
