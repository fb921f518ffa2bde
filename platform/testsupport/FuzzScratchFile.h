#pragma once
// For fuzz targets whose code under test reads a file: one scratch file per
// process (made on first use, removed with its ".lock" at exit), which each
// input overwrites whole. Header-only, so that fuzz targets need no library.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace pennaro::test {

namespace fuzz_scratch_detail {
// A plain array, so the name is still there when the exit handler runs.
inline char name[] = "/tmp/pennaro-fuzz-XXXXXX";
inline void Remove() {
    ::unlink(name);
    ::unlink((std::string(name) + ".lock").c_str());
}
}  // namespace fuzz_scratch_detail

// The scratch file's path.
inline const char* FuzzScratchPath() {
    static const bool made = [] {
        const int fd = ::mkstemp(fuzz_scratch_detail::name);
        if (fd < 0) std::abort();
        ::close(fd);
        std::atexit(fuzz_scratch_detail::Remove);
        return true;
    }();
    (void)made;
    return fuzz_scratch_detail::name;
}

// Writes the input as the scratch file's whole content and returns its path.
inline const char* WriteFuzzScratchFile(const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(FuzzScratchPath(), O_WRONLY | O_TRUNC);
    if (fd < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return FuzzScratchPath();
}

}  // namespace pennaro::test
