#include "platform/testsupport/TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pennaro::testing {

std::string TestHome() {
    const char* home = std::getenv("PENNARO_HOME");
    return home ? home : "";
}

std::string MakeTestFolder(const std::string& name) {
    std::filesystem::path p = std::filesystem::path(TestHome()) / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

void WriteTestFile(const std::string& path, const std::string& bytes) {
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadTestFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace pennaro::testing
