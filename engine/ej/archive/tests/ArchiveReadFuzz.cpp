// Any bytes as an archive, opened read-only: a few exact lookups in both
// tries and an in-order walk of at most 1,000 steps. Only the archive's and
// the file layer's exceptions may come out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/ej/archive/TBE_File.h"

namespace {

// One scratch file per process, removed (with its lock side file) at exit;
// the name outlives every exit handler.
const std::string& ScratchPath() {
    static const std::string* const path = [] {
        const char* folder = std::getenv("TMPDIR");
        auto* pattern = new std::string(std::string(folder && *folder ? folder : "/tmp") + "/archive_fuzz_XXXXXX");
        const int fd = mkstemp(pattern->data());
        if (fd < 0) std::abort();
        close(fd);
        std::atexit([] {
            unlink(ScratchPath().c_str());
            unlink(pennaro::TBE_File::LockFilePath(ScratchPath()).c_str());
        });
        return pattern;
    }();
    return *path;
}

void WriteScratch(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(ScratchPath().c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

void Exercise(pennaro::TBE_File& archive) {
    static const char* const kKeys[] = {"Hello.", "The price is 5 dollars.", "A", "sentence 1.", "\x8d\xa1\x93\xfa"};
    pennaro::TBEMatch match;
    for (bool forward : {true, false}) {
        for (const char* text : kKeys) {
            std::string key = text;
            try {
                archive.FindExact(key, match, forward);
            } catch (const pennaro::TBEBadFileErrorException&) {
            }
        }
    }
    if (match.ForwardNode() == 0) return;
    for (bool next : {true, false}) {
        pennaro::TBEMatch cursor = match;
        try {
            for (int step = 0; step < 1000; ++step)
                if (!(next ? archive.NextInOrder(cursor) : archive.PreviousInOrder(cursor))) break;
        } catch (const pennaro::TBEBadFileErrorException&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteScratch(data, size);
    pennaro::TBE_File archive;
    try {
        archive.Open(ScratchPath(), false, 0);
    } catch (const pennaro::TBEBadFileErrorException&) {
        return 0;
    } catch (const pennaro::TBEWrongCharacterSetErrorException&) {
        return 0;
    } catch (const pennaro::FileException&) {
        return 0;  // an empty file cannot be laid out read-only
    }
    Exercise(archive);
    return 0;
}
