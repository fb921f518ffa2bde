// Any bytes as the rollback journal beside an archive whose change was
// interrupted, opened for writing: the journal is read, used or given up,
// and the archive rolled back or rebuilt. A journal that parses must read
// back the same after writing it out again. Only the archive's and the file
// layer's exceptions may come out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/ej/archive/ArchiveJournal.h"
#include "engine/ej/archive/TBE_File.h"

namespace {

const std::string& ScratchFolder() {
    static const std::string* const folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        auto* pattern = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/journal_fuzz_XXXXXX");
        if (!mkdtemp(pattern->data())) std::abort();
        std::atexit([] {
            const std::string path = ScratchFolder() + "/a.MQMEJ";
            unlink(path.c_str());
            unlink(pennaro::TBE_File::LockFilePath(path).c_str());
            unlink(pennaro::JournalPathOf(path).c_str());
            rmdir(ScratchFolder().c_str());
        });
        return pattern;
    }();
    return *folder;
}

// A small archive with two sentences and its update flag set.
const std::string& InterruptedArchive() {
    static const std::string* const bytes = [] {
        const std::string path = ScratchFolder() + "/a.MQMEJ";
        std::ofstream(path, std::ios::binary | std::ios::trunc);
        {
            pennaro::TBE_File archive;
            archive.Open(path, true, 0);
            for (const char* source : {"First one.", "Second one."}) {
                pennaro::TBEMatch match;
                match.SetSourceText(source);
                match.SetTranslation1("\x96\xf3");
                std::string key = source;
                archive.Add(key, match);
            }
        }
        std::ifstream in(path, std::ios::binary);
        auto* read = new std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        (*read)[9] = 1;
        return read;
    }();
    return *bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    if (const auto parsed = pennaro::ParseArchiveJournal(input)) {
        const auto again = pennaro::ParseArchiveJournal(pennaro::SerializeArchiveJournal(*parsed));
        if (!again || again->lengthBefore != parsed->lengthBefore || again->regions.size() != parsed->regions.size())
            std::abort();
    }
    const std::string path = ScratchFolder() + "/a.MQMEJ";
    const std::string archiveBytes = InterruptedArchive();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(archiveBytes.data(), archiveBytes.size());
    std::ofstream(pennaro::JournalPathOf(path), std::ios::binary | std::ios::trunc).write(input.data(), input.size());
    try {
        pennaro::TBE_File archive(nullptr, &pennaro::TorvaneTBEFile_Helper::Default());
        archive.Open(path, true, 0);
        std::string key = "first one.";
        pennaro::TBEMatch match;
        archive.FindExact(key, match, true);
    } catch (const pennaro::FileException&) {
    } catch (const pennaro::TBEBadFileErrorException&) {
    } catch (const pennaro::TBEFileNotOpenErrorException&) {
    }
    return 0;
}
