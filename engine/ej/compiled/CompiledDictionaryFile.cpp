#include "engine/ej/compiled/CompiledDictionaryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/ej/compiled/CompiledValidation.h"
#include "engine/ej/compiled/CorruptDictionary.h"

namespace pennaro {
namespace {

const char* VersionName(const CompiledLayout& layout) {
    return layout.version == CompiledFormatVersion::k40 ? "4.0" : "5.0";
}

// Reads up to size bytes; the number read.
std::size_t ReadFully(int descriptor, unsigned char* buffer, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::read(descriptor, buffer + done, size - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

}  // namespace

CompiledDictionaryFile::CompiledDictionaryFile(int descriptor, const CompiledLayout& layout)
    : layout_(layout), descriptor_(descriptor) {
    try {
        Open();
    } catch (...) {
        Release();
        throw;
    }
}

CompiledDictionaryFile::~CompiledDictionaryFile() { Release(); }

void CompiledDictionaryFile::Open() {
    const std::string format = std::string("not a ") + VersionName(layout_) + " compiled dictionary: ";
    if (::lseek(descriptor_, 0, SEEK_SET) != 0) throw CorruptDictionary(format + "cannot seek", true);
    std::vector<unsigned char> header(layout_.headerSize);
    if (ReadFully(descriptor_, header.data(), header.size()) < header.size())
        throw CorruptDictionary(format + "the file is shorter than the header", true);
    char expected[kCompiledFormatTextSize] = {};
    std::memcpy(expected, layout_.formatText, std::strlen(layout_.formatText));
    if (std::memcmp(header.data(), expected, sizeof expected) != 0)
        throw CorruptDictionary(format + "the format text differs", true);

    const off_t end = ::lseek(descriptor_, 0, SEEK_END);
    if (end < 0) throw CorruptDictionary(format + "cannot seek", true);
    const std::size_t size = static_cast<std::size_t>(end);
    mapping_ = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, descriptor_, 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        throw DictionaryMappingFailed();
    }
    view_ = CompiledView(static_cast<const unsigned char*>(mapping_), size);
    // The file may have changed since the first read: what counts is the
    // mapped header, checked once more in full.
    if (size < layout_.headerSize ||
        std::memcmp(view_.Data(), expected, sizeof expected) != 0)
        throw CorruptDictionary(format + "the format text differs", true);
    header_ = ReadCompiledHeader(view_.Data(), layout_);
    if (header_.entryList == 0) throw CorruptDictionary("the entry list offset is 0");
    if (header_.stamp != layout_.stamp) throw CorruptDictionary(format + "the format stamp differs", true);
    if (header_.keyTexts == 0) throw CorruptDictionary("the key text array offset is 0");
    if (header_.keyEntries == 0) throw CorruptDictionary("the key entry array offset is 0");
    ValidateCompiledDictionary(view_, layout_, header_);
}

void CompiledDictionaryFile::Release() noexcept {
    if (mapping_) ::munmap(mapping_, view_.Size());
    mapping_ = nullptr;
    view_ = CompiledView();
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
}

}  // namespace pennaro
