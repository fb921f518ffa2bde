#include "platform/files/FileStreams.h"

#include <unistd.h>

#include <cerrno>

namespace pennaro {

long GetStreamLength(FILE* stream) {
    if (!stream) return -1;
    const long position = std::ftell(stream);
    if (position < 0) return -1;
    if (std::fseek(stream, 0, SEEK_END) != 0) return -1;
    const long length = std::ftell(stream);
    if (std::fseek(stream, position, SEEK_SET) != 0) return -1;
    return length;
}

int FlushAndCommit(FILE* stream) {
    if (!stream) return EINVAL;
    if (std::fflush(stream) != 0) return errno > 0 ? errno : EIO;
    return ::fsync(::fileno(stream)) == 0 ? 0 : -1;
}

}  // namespace pennaro
