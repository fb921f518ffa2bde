#pragma once
// Entries and folders for the tests of the user dictionary store.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ej/userdict/UDEntryInOSS_EX.h"
#include "engine/ej/userdict/UDFile_EX_50.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::test {

// A private folder on tmpfs when /dev/shm exists (commits' fsync costs
// nothing there), else under the test's home; removed when destroyed.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = "/dev/shm/pennaro-userdict-XXXXXX";
        if (std::filesystem::is_directory("/dev/shm") && ::mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            owned_ = true;
        } else {
            path_ = testing::MakeTestFolder("userdict");
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (owned_) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool owned_ = false;
};

inline UDEntryInOSS_EX NounEntry(std::u16string singular, std::u16string plural = {},
                                 std::u16string translation = u"炊飯器") {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(UserEntryPOS::Noun);
    entry.SetSourceForm(0, std::move(singular));
    entry.SetSourceForm(1, std::move(plural));
    entry.SetTranslation(std::move(translation));
    return entry;
}

inline UDEntryInOSS_EX VerbEntry(int subtype, std::vector<std::u16string> forms,
                                 std::vector<std::u16string> postpositions = {},
                                 std::u16string translation = u"調べる") {
    UDEntryInOSS_EX entry;
    entry.SetGrossPOS(UserEntryPOS::Verb);
    entry.SetVerbSubtype(subtype);
    for (std::size_t i = 0; i < forms.size(); ++i) entry.SetSourceForm(static_cast<int>(i), forms[i]);
    for (std::size_t i = 0; i < postpositions.size(); ++i) {
        entry.SetPostposition(static_cast<int>(i), postpositions[i]);
    }
    entry.SetTranslation(std::move(translation));
    entry.SetInflectedTranslation(u"調べた");
    return entry;
}

// Source form 0 of every entry of an iterator, from its position to its end.
inline std::vector<std::u16string> LeadersFrom(UDFile_EX_50::EntryIterator it) {
    std::vector<std::u16string> leaders;
    for (; !it.AtEnd(); it.Advance()) leaders.push_back(it.Current().SourceForm(0));
    return leaders;
}

}  // namespace pennaro::test
