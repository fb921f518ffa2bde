// Any bytes as a container file: open it, walk every stream with
// NextStream, read each to its end, delete one. Nothing may crash or hang,
// and only the container's own exceptions may leave it. The deletion is
// made in a batch that is then dropped, so nothing is written back.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/ej/streamfile/MultiStreamFile.h"
#include "platform/testsupport/FuzzScratchFile.h"

namespace {

bool IsListed(const pennaro::FileException& e) {
    using pennaro::MultiStreamFile;
    return typeid(e) == typeid(pennaro::CorruptFile) ||
           typeid(e) == typeid(MultiStreamFile::BadStreamIDException) ||
           typeid(e) == typeid(MultiStreamFile::FileLimitExceededException);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using pennaro::MultiStreamFile;
    const char* const path = pennaro::test::WriteFuzzScratchFile(data, size);
    try {
        MultiStreamFile file(0x2FAD0807, path, MultiStreamFile::kOpenExisting);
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
