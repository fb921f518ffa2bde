#include "engine/ej/learning/LearningFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/ej/learning/LearningDataExporter.h"
#include "engine/ej/learning/LearningDataImporter.h"
#include "platform/com/HResult.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/FileException.h"

namespace pennaro {

LearningFileContents ReadLearningFile(const std::string& path, const Dictionary_EX& dictionary) {
    LearningFileContents contents;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.IsOpen()) {
        if (errno == ENOENT) return contents;
        ThrowFileExceptionForErrno(path);
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) ThrowFileExceptionForErrno(path);
    if (static_cast<std::uintmax_t>(info.st_size) > kLearningFileSizeLimit) {
        contents.status = LearningFileContents::kTooLarge;
        return contents;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowFileExceptionForErrno(path);
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    contents.status = LearningFileContents::kRead;
    if (bytes.size() < 4) return contents;

    std::u16string text(bytes.size() / 2 - 1, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                        static_cast<unsigned char>(bytes[3 + 2 * i]) << 8);
    }
    LearningDataImporter importer(
        [&contents](const LearningKey& key, float value) {
            contents.values.insert_or_assign(key, value);
        },
        dictionary);
    try {
        importer.Parse(text);
    } catch (HRESULT) {
        contents.status = LearningFileContents::kUnreadable;
        contents.values.clear();
        return contents;
    }
    contents.currentVersion = importer.ReadCurrentVersion();
    return contents;
}

std::size_t WriteLearningFile(const std::string& path, const LearnedValues& values) {
    const LearningDocument document = WriteLearningDocument(values);
    std::string bytes;
    bytes.reserve(2 + 2 * document.text.size());
    bytes += '\xFF';
    bytes += '\xFE';
    for (char16_t unit : document.text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    AtomicFileWriter writer(path);
    writer.Write(bytes);
    writer.Commit();
    return document.skippedKeys;
}

}  // namespace pennaro
