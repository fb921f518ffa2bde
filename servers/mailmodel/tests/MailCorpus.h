/*
 * Lists the `.eml` files in the test mail folder in a fixed order and reads one whole, as bytes,
 * by its path relative to that folder.
 */
#pragma once
// The mails written for the tests (tests/mails), read as bytes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pennaro::testing {

inline std::filesystem::path MailCorpusFolder() { return PENNARO_MAIL_CORPUS; }

inline std::vector<std::filesystem::path> MailCorpusFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(MailCorpusFolder())) {
        if (entry.path().extension() == ".eml") files.push_back(entry.path());
    }
    // Directory iteration has no set order; sorting keeps test runs alike.
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string ReadMailFile(const std::string& name) {
    // Binary mode keeps each CR and LF as stored.
    std::ifstream in(MailCorpusFolder() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace pennaro::testing
