// The compiler as a build step: it writes the table and its dependency
// list, and a bad source leaves the earlier output as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing output fails a comparison
// instead of throwing.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary that is flushed and closed at the end of the statement, so the
// compiler started next sees the whole text.
void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the compiler; its standard error goes to `errors`.
int Compile(const fs::path& folder, const std::string& args) {
    // The shell splits `args` into separate arguments, so paths passed in it must hold no spaces.
    // The program and the error file are quoted here.
    const std::string command = std::string("'") + UIRES_PROGRAM + "' " + args + " 2>'" +
                                (folder / "errors.txt").string() + "'";
    const int status = std::system(command.c_str());
    // A run ended by a signal gives -1, so a crash cannot pass for the expected status 1 or 2.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class CompilerProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("uires-" + std::to_string(::getpid()));
        fs::create_directories(folder_ / "pictures");
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

TEST_F(CompilerProgram, WritesTheTableAndItsDependencies) {
    Write(folder_ / "pictures" / "note.xml", "<note/>");
    Write(folder_ / "app.rc", "note XML \"pictures/note.xml\"\nSTRINGTABLE { 1 \"x\" }\n");
    const fs::path out = folder_ / "app.rc.cpp";
    ASSERT_EQ(Compile(folder_, (folder_ / "app.rc").string() + " " + out.string() + " --depfile " +
                                   (folder_ / "app.d").string()),
              0)
        << Read(folder_ / "errors.txt");
    const std::string table = Read(out);
    EXPECT_NE(table.find("ResourceTableRegistration"), std::string::npos);
    EXPECT_NE(table.find("60, 110, 111, 116, 101, 47, 62"), std::string::npos);  // "<note/>"
    const std::string depends = Read(folder_ / "app.d");
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // rule begins with the output as its target.
    EXPECT_EQ(depends.rfind(out.string() + ":", 0), 0u);
    EXPECT_NE(depends.find((folder_ / "pictures" / "note.xml").string()), std::string::npos);
}

TEST_F(CompilerProgram, ABadSourceNamesItsLineAndWritesNothing) {
    const fs::path out = folder_ / "app.rc.cpp";
    Write(out, "earlier output");
    // The string opened on the third line has no closing quote, hence `:3:` in the expected
    // message.
    Write(folder_ / "app.rc", "STRINGTABLE {\n  1 \"fine\"\n  2 \"cut\n}\n");
    EXPECT_EQ(Compile(folder_, (folder_ / "app.rc").string() + " " + out.string()), 1);
    EXPECT_EQ(Read(folder_ / "errors.txt"),
              (folder_ / "app.rc").string() + ":3: string not closed on its line\n");
    EXPECT_EQ(Read(out), "earlier output");
    // No temporary file is left beside the output.
    std::size_t files = 0;
    // The iterator does not go into subfolders, and the `pictures` folder itself adds 0.
    for (const auto& entry : fs::directory_iterator(folder_)) files += entry.is_regular_file();
    EXPECT_EQ(files, 3u);  // app.rc, the earlier output, errors.txt
}

TEST_F(CompilerProgram, UsageErrors) {
    EXPECT_EQ(Compile(folder_, ""), 2);
    EXPECT_EQ(Compile(folder_, "a.rc b.cpp --fast"), 2);
    // Both names are given, so the command line is accepted and the failed read yields 1, not the
    // 2 of a usage error.
    EXPECT_EQ(Compile(folder_, (folder_ / "none.rc").string() + " out.cpp"), 1);
    EXPECT_NE(Read(folder_ / "errors.txt").find("cannot read the source"), std::string::npos);
}

}  // namespace
