#pragma once
// A container of numbered byte streams in one file of 64-byte blocks (format
// in StreamFileFormat.h), with a free list for blocks given back. The user
// dictionary store keeps each user dictionary file in one.
//
// The whole file is read into a memory image when it opens (at most
// 2,097,152 blocks, 128 MiB; a larger file throws
// FileLimitExceededException); reads are served from the image and changes
// go to it. Commit() writes the whole image through AtomicFileWriter, so a
// crash, a full disk or a failed write leaves the previous file or the new
// one, never a mixture. The owner calls Commit() at the end of each of its
// operations; CloseStream of a stream being written and the destructor
// commit what is uncommitted (the destructor swallows a failure: an owner
// that must know calls Commit first). A change batch defers commits to its
// end and is all or nothing.
//
// Other processes: a commit holds an exclusive OFD lock on the side file
// "<file>.lock" and first checks that the file on disk is still the one the
// image was read from (device, inode, size, times). When another process
// has committed meanwhile, Commit() throws FileChangedOnDisk and writes
// nothing; the owner reopens and applies its change again.
// Temporary files that a writer killed mid-commit left behind are removed
// by the next commit.
//
// Damage: the header's kind number must be the owner's, its free head 0 or
// a block inside the file, the free list must be a chain of free blocks,
// and stream 1 must exist. Chain walks never visit more blocks than the file
// has; a loop, a block number past the end or a block of the wrong kind
// throws CorruptFile with the path.
//
// Modes: 0 opens an existing file (read-only when it cannot be opened for
// writing; a read-only container refuses every change with
// FileAccessDenied), 1 makes a new file (FileAlreadyExistsException when it
// exists), 2 opens or makes one: the file is created only when it does not
// exist, and any other open failure is thrown, never truncating a file. An
// empty file becomes a new container in modes 1 and 2 and is CorruptFile
// in mode 0. After opening an existing file, stream 1 is current for
// reading; after making a new one, stream 1 is current and being written.
//
// Another vocabulary names the same operations: NewStream (CreateStream),
// IsWritingStream (IsWriting), CurrentStreamID (GetCurrentStreamID),
// BeginBulkRead/EndBulkRead (an InMemoryReadScope).
//
// A container belongs to one thread at a time.
#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/ej/streamfile/StreamFileFormat.h"
#include "platform/files/FileException.h"

namespace pennaro {

// The file's blocks are not what the format allows.
class CorruptFile : public FileException {
public:
    explicit CorruptFile(const std::string& path) : FileException(path, 0) {}
};

// Another process committed to the file after this image was read.
class FileChangedOnDisk : public FileException {
public:
    explicit FileChangedOnDisk(const std::string& path) : FileException(path, 0) {}
};

// Every open of a container goes through here; tests make opens fail.
class StreamFileOpener {
public:
    virtual ~StreamFileOpener() = default;
    // As open(2): a descriptor, or -1 with errno set.
    virtual int Open(const char* path, int flags, mode_t mode);
};

class MultiStreamFile {
public:
    enum Mode { kOpenExisting = 0, kCreateNew = 1, kOpenOrCreate = 2 };

    class FileNotFoundException : public FileException {
    public:
        explicit FileNotFoundException(const std::string& path) : FileException(path, ENOENT) {}
    };
    class FileAlreadyExistsException : public FileException {
    public:
        explicit FileAlreadyExistsException(const std::string& path)
            : FileException(path, EEXIST) {}
    };
    class NotEnoughSpaceException : public FileException {
    public:
        NotEnoughSpaceException() : FileException("", 0) {}
    };
    class BadStreamIDException : public FileException {
    public:
        BadStreamIDException() : FileException("", 0) {}
    };
    class FileLimitExceededException : public FileException {
    public:
        explicit FileLimitExceededException(const std::string& path)
            : FileException(path, EFBIG) {}
    };

    // While it lives, reads are served from memory (they always are here).
    class InMemoryReadScope {
    public:
        explicit InMemoryReadScope(MultiStreamFile&) {}
    };

    // Defers commits to its end; abandons the batch's changes when destroyed
    // without Complete().
    class ChangeBatch {
    public:
        explicit ChangeBatch(MultiStreamFile& file);
        ~ChangeBatch();
        ChangeBatch(const ChangeBatch&) = delete;
        ChangeBatch& operator=(const ChangeBatch&) = delete;
        void Complete();

    private:
        MultiStreamFile* file_;
    };

    // opener null: the plain open(2).
    MultiStreamFile(std::uint32_t kind, const std::string& path, int mode,
                    StreamFileOpener* opener = nullptr);
    ~MultiStreamFile();
    MultiStreamFile(const MultiStreamFile&) = delete;
    MultiStreamFile& operator=(const MultiStreamFile&) = delete;

    // Makes the stream current for reading from its start. An id that is
    // not the first block of a stream throws BadStreamIDException and
    // changes nothing.
    void OpenStream(unsigned id);
    unsigned GetCurrentStreamID() const { return state_.currentStream; }
    // A new empty stream, current for writing.
    unsigned CreateStream();
    // Appends to the stream being written.
    void Write(const void* data, unsigned count, int* written);
    // Reads on from the current position; fewer bytes at the stream's end.
    void Read(void* data, unsigned count, int* read);
    // Gives the stream's blocks back (stream 1 keeps its first block and is
    // started again, empty and being written). A stream ending at the last
    // block of the file shortens the file.
    void DeleteStream(unsigned id);
    // The next stream in block order becomes current for reading; after the
    // highest, stream 1.
    void NextStream();
    // Ends the current stream; a stream being written is committed.
    void CloseStream();
    bool IsWriting() const { return state_.writing; }
    bool IsWritable() const { return !readOnly_; }

    // Writes the image when it holds uncommitted changes (inside a batch,
    // at the batch's end). Throws FileChangedOnDisk, FileAccessDenied for a
    // read-only container, or the FileException of the failed write
    // (FileNoSpaceError for a full disk); the file on disk is unchanged then.
    void Commit();
    // Nestable; the outermost end commits. When that commit throws, the
    // batch's changes are dropped from the image as well.
    void BeginChangeBatch();
    void EndChangeBatch();
    // Ends every open batch and drops the changes made since the outermost
    // began.
    void AbandonChangeBatch();

    // Whether the file on disk is no longer the one the image was read
    // from or last committed (another process committed, or it is gone).
    bool ChangedOnDisk() const;

    const std::string& Path() const { return path_; }
    std::size_t FileSize() const { return state_.image.size(); }
    bool HasUncommittedChanges() const { return state_.dirty; }

    unsigned NewStream() { return CreateStream(); }
    bool IsWritingStream() const { return IsWriting(); }
    unsigned CurrentStreamID() const { return GetCurrentStreamID(); }
    void BeginBulkRead() {}
    void EndBulkRead() {}

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        timespec changed{};
    };
    // Everything a batch may have to take back.
    struct State {
        std::string image;
        std::uint32_t freeHead = 0;
        unsigned currentStream = 0;
        bool writing = false;
        std::uint32_t currentBlock = 0;
        std::uint32_t used = 0;      // data bytes used in the current block
        std::uint32_t position = 0;  // read position in the current block
        std::uint32_t nextBlock = 0; // of the block being read
        std::size_t visited = 0;     // blocks of the current stream read so far
        bool dirty = false;
    };

    int OpenOrThrow(int flags, mode_t mode) const;
    void OpenFile(int mode);
    void LoadImage(int fd);
    void StartNewFile();
    void CheckHeader();
    void RequireWritable() const;

    std::size_t BlockCount() const { return state_.image.size() / streamfile::kBlockSize; }
    bool IsWholeBlock(std::uint32_t block) const;
    streamfile::BlockWord WordAt(std::uint32_t block) const;
    void SetWord(std::uint32_t block, const streamfile::BlockWord& word);
    char* DataAt(std::uint32_t block);
    void SetFreeHead(std::uint32_t head);
    bool IsStreamId(unsigned id) const;
    std::uint32_t AllocateBlock();
    void StartStream(std::uint32_t block);
    void LoadForReading(std::uint32_t block);
    void EndStream();

    std::uint32_t kind_;
    std::string path_;
    StreamFileOpener* opener_;
    bool readOnly_ = false;
    Identity identity_;
    State state_;
    int batchDepth_ = 0;
    State batchStart_;
};

}  // namespace pennaro
