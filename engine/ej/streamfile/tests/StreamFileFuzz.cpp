// Any bytes as a container file: open it, walk every stream with
// NextStream, read each to its end, delete one. Nothing may crash or hang,
// and only the container's own exceptions may leave it. The deletion is
// made in a batch that is then dropped, so nothing is written back.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/ej/streamfile/MultiStreamFile.h"

namespace {

// A plain array, so the name is still there when the exit handler runs.
char scratchName[] = "/tmp/streamfile-fuzz-XXXXXX";

void RemoveScratchFile() {
    ::unlink(scratchName);
    ::unlink((std::string(scratchName) + ".lock").c_str());
}

const char* InputPath() {
    static const bool made = [] {
        const int fd = ::mkstemp(scratchName);
        if (fd < 0) std::abort();
        ::close(fd);
        std::atexit(RemoveScratchFile);
        return true;
    }();
    (void)made;
    return scratchName;
}

void WriteInput(const uint8_t* data, size_t size) {
    const int fd = ::open(InputPath(), O_WRONLY | O_TRUNC);
    if (fd < 0) std::abort();
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

bool IsListed(const pennaro::FileException& e) {
    using pennaro::MultiStreamFile;
    return typeid(e) == typeid(pennaro::CorruptFile) ||
           typeid(e) == typeid(MultiStreamFile::BadStreamIDException) ||
           typeid(e) == typeid(MultiStreamFile::FileLimitExceededException);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using pennaro::MultiStreamFile;
    WriteInput(data, size);
    try {
        MultiStreamFile file(0x2FAD0807, InputPath(), MultiStreamFile::kOpenExisting);
        unsigned lastSeen = 1;
        char buffer[512];
        for (std::size_t guard = 0; guard <= file.FileSize() / 64 + 1; ++guard) {
            int read = 0;
            do {
                file.Read(buffer, sizeof buffer, &read);
            } while (read > 0);
            file.NextStream();
            if (file.GetCurrentStreamID() == 1) break;
            lastSeen = file.GetCurrentStreamID();
        }
        file.BeginChangeBatch();
        file.DeleteStream(lastSeen);
        file.AbandonChangeBatch();
    } catch (const pennaro::FileException& e) {
        if (!IsListed(e)) std::abort();
    }
    return 0;
}
