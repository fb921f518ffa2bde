/*
 * Keeps several byte streams in one container file made of fixed-size blocks, and holds the whole
 * file in memory as state_.image. Every block after the header block begins with a three-byte word
 * giving its kind and either the next block or, in a last block, the bytes used. One stream is
 * current at a time, either read or written, and opening or creating another closes it first.
 * Changes touch only the image until Commit writes it out whole, under a lock and only if the file
 * on disk is still the one last seen. A change batch holds commits back and can restore the state
 * it started from.
 */
#include "engine/ej/streamfile/MultiStreamFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/files/AtomicFileWriter.h"
#include "platform/files/FileDescriptor.h"
#include "platform/files/OfdLock.h"

namespace pennaro {

using namespace streamfile;

namespace {

// Assembles the bytes lowest first whatever the machine's order: 01 02 00 00 gives 513. There is
// no bounds check, so the caller must know that four bytes exist at this offset.
std::uint32_t ReadU32(const std::string& image, std::size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(image.data() + at);
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

void WriteU32(std::string& image, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

int StreamFileOpener::Open(const char* path, int flags, mode_t mode) {
    int fd;
    // A signal can interrupt open before it has done anything, so EINTR means try again. O_CLOEXEC
    // keeps the descriptor out of programs started by exec.
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

MultiStreamFile::ChangeBatch::ChangeBatch(MultiStreamFile& file) : file_(&file) {
    file.BeginChangeBatch();
}

// Leaving the scope without Complete, for instance through an exception, drops the changes. The
// depth is tested because an inner batch may already have abandoned the whole nest.
MultiStreamFile::ChangeBatch::~ChangeBatch() {
    if (file_ != nullptr && file_->batchDepth_ > 0) file_->AbandonChangeBatch();
}

void MultiStreamFile::ChangeBatch::Complete() {
    MultiStreamFile* file = file_;
    // Cleared first, so that if EndChangeBatch throws, the destructor doesn't abandon a batch that
    // has already been dealt with. It also means Complete may be called only once.
    file_ = nullptr;
    file->EndChangeBatch();
}

MultiStreamFile::MultiStreamFile(std::uint32_t kind, const std::string& path, int mode,
                                 StreamFileOpener* opener)
    : kind_(kind), path_(path), opener_(opener) {
    static StreamFileOpener plainOpener;
    if (opener_ == nullptr) opener_ = &plainOpener;
    if (mode < kOpenExisting || mode > kOpenOrCreate) throw std::invalid_argument("mode");
    OpenFile(mode);
    // An empty image means a file just created or one of zero length. The two creating modes turn
    // it into a new container, while kOpenExisting treats it as damage.
    if (state_.image.empty()) {
        if (mode == kOpenExisting) throw CorruptFile(path_);
        StartNewFile();
        // A new container is on disk at once, so a crash never leaves it empty.
        Commit();
    } else {
        CheckHeader();
        OpenStream(1);
    }
}

MultiStreamFile::~MultiStreamFile() {
    try {
        // An unfinished batch must go first, since Commit does nothing while batchDepth_ is above
        // zero. The Commit after CloseStream catches changes made with no stream being written,
        // such as a DeleteStream.
        if (batchDepth_ > 0) AbandonChangeBatch();
        if (!readOnly_) {
            CloseStream();
            Commit();
        }
    } catch (...) {
        // Nobody to tell: owners that must know commit before letting go.
    }
}

int MultiStreamFile::OpenOrThrow(int flags, mode_t mode) const {
    const int fd = opener_->Open(path_.c_str(), flags, mode);
    if (fd < 0) ThrowFileExceptionForErrno(path_);
    return fd;
}

void MultiStreamFile::OpenFile(int mode) {
    FileDescriptor fd;
    switch (mode) {
    case kOpenExisting:
        fd.Reset(opener_->Open(path_.c_str(), O_RDWR, 0));
        // Falls back to reading only when the file can't be opened for writing. The error reported
        // is then that of the second attempt.
        if (!fd.IsOpen()) {
            fd.Reset(opener_->Open(path_.c_str(), O_RDONLY, 0));
            if (!fd.IsOpen()) {
                if (errno == ENOENT) throw FileNotFoundException(path_);
                ThrowFileExceptionForErrno(path_);
            }
            readOnly_ = true;
        }
        break;
    case kCreateNew:
        // O_EXCL makes the check for an existing file and the creation one step, so a file that
        // appears in between is reported and not taken over.
        fd.Reset(opener_->Open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
        if (!fd.IsOpen()) {
            if (errno == EEXIST) throw FileAlreadyExistsException(path_);
            ThrowFileExceptionForErrno(path_);
        }
        break;
    default:
        // Create only what does not exist: any other failure (no descriptor
        // left, access refused) is reported and never empties a file.
        fd.Reset(opener_->Open(path_.c_str(), O_RDWR, 0));
        if (!fd.IsOpen()) {
            if (errno != ENOENT) ThrowFileExceptionForErrno(path_);
            fd.Reset(opener_->Open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
            // Made by someone else in between: open theirs.
            if (!fd.IsOpen() && errno == EEXIST) fd.Reset(OpenOrThrow(O_RDWR, 0));
            if (!fd.IsOpen()) ThrowFileExceptionForErrno(path_);
        }
        break;
    }
    LoadImage(fd.Get());
}

void MultiStreamFile::LoadImage(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) ThrowFileExceptionForErrno(path_);
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxFileSize) {
        throw FileLimitExceededException(path_);
    }
    // Recorded before the contents are read, so a change made during the read shows up as a
    // difference in ChangedOnDisk and the next Commit refuses to overwrite it.
    identity_ = Identity{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
    state_.image.assign(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < state_.image.size()) {
        const ssize_t n =
            ::pread(fd, state_.image.data() + done, state_.image.size() - done,
                    static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowFileExceptionForErrno(path_);
        if (n == 0) break;  // shorter than it said: take what is there
        done += static_cast<std::size_t>(n);
    }
    state_.image.resize(done);
}

void MultiStreamFile::StartNewFile() {
    // Block 0 is the header and block 1 the first block of stream 1. As block 0 can never be
    // handed out, 0 serves as "none" in links and as the free list's head.
    state_.image.assign(2 * kBlockSize, '\0');
    WriteU32(state_.image, kKindOffset, kind_);
    WriteU32(state_.image, kFreeHeadOffset, 0);
    state_.freeHead = 0;
    state_.dirty = true;
    StartStream(1);
}

void MultiStreamFile::CheckHeader() {
    if (state_.image.size() < 2 * kBlockSize) throw CorruptFile(path_);
    if (ReadU32(state_.image, kKindOffset) != kind_) throw CorruptFile(path_);
    state_.freeHead = ReadU32(state_.image, kFreeHeadOffset);
    // The free list: free blocks inside the file, no more of them than the
    // file has.
    std::size_t visited = 0;
    // A damaged list that runs 3, 5, 3 and so on in a file of 6 blocks is stopped at the seventh
    // visit.
    for (std::uint32_t block = state_.freeHead; block != 0;) {
        if (!IsWholeBlock(block) || ++visited > BlockCount()) throw CorruptFile(path_);
        const BlockWord word = WordAt(block);
        if (word.kind != BlockKind::Free) throw CorruptFile(path_);
        block = word.last ? 0 : word.number;
    }
    if (!IsStreamId(1)) throw CorruptFile(path_);
}

void MultiStreamFile::RequireWritable() const {
    if (readOnly_) throw FileAccessDenied(path_);
}

bool MultiStreamFile::IsWholeBlock(std::uint32_t block) const {
    return block >= 1 && block < BlockCount();
}

// Doesn't check the block number; callers test it with IsWholeBlock first or get it from a block
// already checked.
BlockWord MultiStreamFile::WordAt(std::uint32_t block) const {
    const auto* p =
        reinterpret_cast<const unsigned char*>(state_.image.data() + block * kBlockSize);
    return DecodeBlockWord(std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                           std::uint32_t{p[2]} << 16);
}

void MultiStreamFile::SetWord(std::uint32_t block, const BlockWord& word) {
    const std::uint32_t bits = EncodeBlockWord(word);
    char* p = state_.image.data() + block * kBlockSize;
    p[0] = static_cast<char>(bits & 0xFF);
    p[1] = static_cast<char>((bits >> 8) & 0xFF);
    p[2] = static_cast<char>((bits >> 16) & 0xFF);
    state_.dirty = true;
}

// The pointer is good only until the image is resized, so fetch it again after AllocateBlock.
char* MultiStreamFile::DataAt(std::uint32_t block) {
    return state_.image.data() + block * kBlockSize + kBlockWordSize;
}

// The head is kept twice, in state_ and in the header bytes, and the two must agree when the image
// is committed.
void MultiStreamFile::SetFreeHead(std::uint32_t head) {
    state_.freeHead = head;
    WriteU32(state_.image, kFreeHeadOffset, head);
    state_.dirty = true;
}

// A stream's id is the number of its first block, so ids can have gaps and are reused once blocks
// are freed.
bool MultiStreamFile::IsStreamId(unsigned id) const {
    return id <= kMaxBlockNumber && IsWholeBlock(id) && WordAt(id).kind == BlockKind::First;
}

// Takes the head of the free list or else extends the image. The returned block has no valid word
// yet, so the caller must set one.
std::uint32_t MultiStreamFile::AllocateBlock() {
    if (state_.freeHead != 0) {
        const std::uint32_t block = state_.freeHead;
        if (!IsWholeBlock(block)) throw CorruptFile(path_);
        const BlockWord word = WordAt(block);
        if (word.kind != BlockKind::Free) throw CorruptFile(path_);
        SetFreeHead(word.last ? 0 : word.number);
        return block;
    }
    // Rounds up past a partial block at the end. With an image of two and a half blocks the new
    // block is number 3, and the torn block 2 is padded with zeros, not handed out.
    const std::size_t end = (state_.image.size() + kBlockSize - 1) / kBlockSize;
    if (end > kMaxBlockNumber) throw FileLimitExceededException(path_);
    const auto block = static_cast<std::uint32_t>(end);
    state_.image.resize((block + 1) * kBlockSize, '\0');
    return block;
}

void MultiStreamFile::StartStream(std::uint32_t block) {
    std::memset(DataAt(block), 0, kBlockDataSize);
    SetWord(block, BlockWord{BlockKind::First, true, 0});
    state_.currentStream = block;
    state_.currentBlock = block;
    state_.used = 0;
    state_.position = 0;
    state_.nextBlock = 0;
    state_.visited = 1;
    state_.writing = true;
}

void MultiStreamFile::LoadForReading(std::uint32_t block) {
    // The number in the word has two meanings: bytes used in a last block, the next block's number
    // in any other. A block that isn't last therefore always counts as full.
    const BlockWord word = WordAt(block);
    if (word.last && word.number > kBlockDataSize) throw CorruptFile(path_);
    state_.currentBlock = block;
    state_.position = 0;
    state_.used = word.last ? word.number : static_cast<std::uint32_t>(kBlockDataSize);
    state_.nextBlock = word.last ? 0 : word.number;
}

void MultiStreamFile::EndStream() {
    state_.currentStream = 0;
    state_.writing = false;
    state_.currentBlock = state_.used = state_.position = state_.nextBlock = 0;
    state_.visited = 0;
}

void MultiStreamFile::OpenStream(unsigned id) {
    // Checked before CloseStream, so a bad id leaves the current stream open and commits nothing.
    if (!IsStreamId(id)) throw BadStreamIDException();
    CloseStream();
    state_.currentStream = id;
    state_.visited = 1;
    LoadForReading(id);
}

unsigned MultiStreamFile::CreateStream() {
    RequireWritable();
    // Closing comes before allocating, so the previous stream is committed without a half-made new
    // block in the image.
    CloseStream();
    const std::uint32_t block = AllocateBlock();
    StartStream(block);
    return block;
}

void MultiStreamFile::Write(const void* data, unsigned count, int* written) {
    RequireWritable();
    if (!state_.writing) throw std::logic_error("no stream is being written");
    const auto* bytes = static_cast<const char*>(data);
    unsigned done = 0;
    // A further block is linked only when bytes remain for it. Writing kBlockDataSize + 10 bytes
    // to an empty stream fills the first block and marks it last, then the second pass links
    // another and puts 10 bytes there.
    while (done < count) {
        if (state_.used == kBlockDataSize) {
            // The block is full and more remains: link a further block.
            const std::uint32_t next = AllocateBlock();
            const BlockKind kind =
                state_.currentBlock == state_.currentStream ? BlockKind::First : BlockKind::Further;
            // Linked only after the allocation succeeded, so when the file limit is hit the full
            // block still ends the chain properly. The kind has to stay First on the stream's
            // first block, or IsStreamId would no longer find it.
            SetWord(state_.currentBlock, BlockWord{kind, false, next});
            std::memset(DataAt(next), 0, kBlockDataSize);
            SetWord(next, BlockWord{BlockKind::Further, true, 0});
            state_.currentBlock = next;
            state_.used = 0;
        }
        const unsigned n = std::min<unsigned>(count - done, kBlockDataSize - state_.used);
        std::memcpy(DataAt(state_.currentBlock) + state_.used, bytes + done, n);
        state_.used += n;
        done += n;
        const BlockKind kind =
            state_.currentBlock == state_.currentStream ? BlockKind::First : BlockKind::Further;
        SetWord(state_.currentBlock, BlockWord{kind, true, state_.used});
    }
    state_.position = state_.used;
    if (written != nullptr) *written = static_cast<int>(done);
}

void MultiStreamFile::Read(void* data, unsigned count, int* read) {
    auto* bytes = static_cast<char*>(data);
    unsigned done = 0;
    // With no current stream, or one being written, nothing is read and the count is 0 without an
    // exception. The end of the stream likewise gives a short count.
    if (state_.currentStream != 0 && !state_.writing) {
        while (done < count) {
            if (state_.position == state_.used) {
                if (state_.nextBlock == 0) break;
                // Bounded: a loop or a block past the end is damage.
                const std::uint32_t next = state_.nextBlock;
                if (!IsWholeBlock(next) || ++state_.visited > BlockCount() ||
                    WordAt(next).kind != BlockKind::Further) {
                    throw CorruptFile(path_);
                }
                LoadForReading(next);
                // Goes back to the test because the block just loaded may hold no bytes.
                continue;
            }
            const unsigned n = std::min<unsigned>(count - done, state_.used - state_.position);
            std::memcpy(bytes + done, DataAt(state_.currentBlock) + state_.position, n);
            state_.position += n;
            done += n;
        }
    }
    if (read != nullptr) *read = static_cast<int>(done);
}

void MultiStreamFile::DeleteStream(unsigned id) {
    RequireWritable();
    if (!IsStreamId(id)) throw BadStreamIDException();
    // Walk the whole chain before changing anything, so damage leaves the
    // image as it was.
    std::vector<std::uint32_t> chain;
    std::uint32_t block = id;
    BlockWord word = WordAt(block);
    // CheckHeader demands a stream 1, so its first block is never freed. Only the blocks behind it
    // are collected, and the stream starts again empty below.
    if (id == 1) {
        block = word.last ? 0 : word.number;  // block 1 stays
    }
    while (block != 0) {
        if (!IsWholeBlock(block) || chain.size() >= BlockCount()) throw CorruptFile(path_);
        word = WordAt(block);
        const BlockKind expected = block == id ? BlockKind::First : BlockKind::Further;
        if (word.kind != expected) throw CorruptFile(path_);
        chain.push_back(block);
        block = word.last ? 0 : word.number;
    }

    const bool wasCurrent = state_.currentStream == id;
    if (wasCurrent) EndStream();
    // A block at the end of the image is cut off, others go to the free list. For the chain 2, 4,
    // 3 in a file of 5 blocks, 2 is freed, then 4 and 3 are cut; for 2, 3, 4 only block 4 is cut.
    std::size_t last = BlockCount() - 1;
    for (std::uint32_t b : chain) {
        if (b == last) {
            state_.image.resize(last * kBlockSize);
            --last;
            state_.dirty = true;
        } else {
            std::memset(DataAt(b), 0, kBlockDataSize);
            SetWord(b, BlockWord{BlockKind::Free, false, state_.freeHead});
            state_.freeHead = b;
        }
    }
    // The loop changes only the copy in state_, so this brings the header bytes into line and
    // marks the image dirty. Nothing is written to disk yet.
    SetFreeHead(state_.freeHead);
    if (id == 1) {
        CloseStream();
        StartStream(1);
    }
}

void MultiStreamFile::NextStream() {
    // Taken before CloseStream, which resets currentStream to 0. With streams 1, 4 and 7, the one
    // after 4 is 7, and after 7 the search runs out and returns to 1.
    const std::size_t from = std::size_t{state_.currentStream} + 1;
    CloseStream();
    for (std::size_t block = from; block < BlockCount() && block <= kMaxBlockNumber; ++block) {
        if (WordAt(static_cast<std::uint32_t>(block)).kind == BlockKind::First) {
            OpenStream(static_cast<unsigned>(block));
            return;
        }
    }
    OpenStream(1);
}

void MultiStreamFile::CloseStream() {
    // Remembered first because EndStream clears the flag. If Commit then throws, no stream is
    // current but the image stays dirty, so a later Commit tries again.
    const bool wasWriting = state_.writing;
    EndStream();
    if (wasWriting) Commit();
}

void MultiStreamFile::Commit() {
    if (batchDepth_ > 0 || !state_.dirty) return;
    RequireWritable();
    const std::string lockPath = path_ + ".lock";
    FileDescriptor lock(opener_->Open(lockPath.c_str(), O_RDWR | O_CREAT, 0600));
    if (!lock.IsOpen()) ThrowFileExceptionForErrno(lockPath);
    // The lock is on a file beside the container and is held until return, so the cleanup, the
    // check for foreign changes, the write and the new identity all fall under it.
    LockRange(lock.Get(), RangeLockKind::Exclusive, 0, 0);
    RemoveStaleTemporaryFiles(path_);

    if (ChangedOnDisk()) throw FileChangedOnDisk(path_);
    AtomicFileWriter writer(path_);
    writer.Write(state_.image);
    writer.Commit();
    struct stat now {};
    if (::stat(path_.c_str(), &now) != 0) ThrowFileExceptionForErrno(path_);
    // The write itself changes what stat reports. Without the new identity the next Commit would
    // take this one for someone else's change.
    identity_ = Identity{now.st_dev, now.st_ino, now.st_size, now.st_mtim, now.st_ctim};
    state_.dirty = false;
}

bool MultiStreamFile::ChangedOnDisk() const {
    struct stat now {};
    // A failed stat, as when the file has been removed, counts as a change too.
    return ::stat(path_.c_str(), &now) != 0 || now.st_dev != identity_.device ||
           now.st_ino != identity_.inode || now.st_size != identity_.size ||
           !SameTime(now.st_mtim, identity_.modified) || !SameTime(now.st_ctim, identity_.changed);
}

void MultiStreamFile::BeginChangeBatch() {
    // Only the outermost batch takes the copy. It holds the whole image as well as the current
    // stream and position, so all of these return together.
    if (batchDepth_++ == 0) batchStart_ = state_;
}

void MultiStreamFile::EndChangeBatch() {
    if (batchDepth_ == 0) throw std::logic_error("no change batch to end");
    // Ending an inner batch only lowers the depth; its changes wait for the outermost one to
    // commit.
    if (--batchDepth_ == 0) {
        // All or nothing: when the closing commit fails the image goes back
        // to the batch's start, so a later commit cannot write it after all.
        try {
            Commit();
        } catch (...) {
            state_ = std::move(batchStart_);
            batchStart_ = State();
            throw;
        }
        batchStart_ = State();
    }
}

void MultiStreamFile::AbandonChangeBatch() {
    if (batchDepth_ == 0) return;
    // Drops every level at once, not just the innermost. Changes made before the batch are part of
    // the restored state, and if that was dirty they still await a commit.
    batchDepth_ = 0;
    state_ = std::move(batchStart_);
    batchStart_ = State();
}

}  // namespace pennaro
