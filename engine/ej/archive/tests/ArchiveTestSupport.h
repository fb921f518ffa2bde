#pragma once
// Shared pieces of the archive tests: fixture files under the test's home,
// a memory key as the archive stores it, and a helper that records what it
// is told.
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "engine/ej/archive/MemoryKey.h"
#include "engine/ej/archive/TBE_File.h"
#include "platform/testsupport/TestHome.h"

namespace pennaro::testing {

inline std::string WriteArchiveFile(const std::string& name, const std::string& bytes) {
    const std::string path = TestHome() + "/" + name;
    WriteTestFile(path, bytes);
    return path;
}

// The key of a text: normalised, upper case.
inline std::string UpperKey(std::string text) {
    NormalizeMemoryKeyText(text, true);
    return text;
}

inline FixtureSentence Sentence(std::string source, std::string translation = "\x96\xf3") {  // 訳
    FixtureSentence sentence;
    sentence.source = std::move(source);
    sentence.translations[0] = std::move(translation);
    return sentence;
}

class RecordingHelper : public TBEFile_Helper {
public:
    void ArchiveNeedsRepair(TBE_File* archive, const std::string& path, int context) override {
        told.push_back({archive, path, context});
    }
    struct Told {
        TBE_File* archive;
        std::string path;
        int context;
    };
    std::vector<Told> told;
};

}  // namespace pennaro::testing
