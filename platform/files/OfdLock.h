#pragma once
// Byte-range locks over open file descriptions (F_OFD_SETLK). Unlike classic
// POSIX record locks they belong to the open file description, so closing
// some other descriptor of the same file in this process keeps them, and two
// descriptions opened by one process conflict with each other as two
// processes would. Shared locks need a descriptor open for reading, exclusive
// ones a descriptor open for writing.
#include <sys/types.h>

namespace pennaro {

enum class RangeLockKind { Shared, Exclusive };

// A length of 0 means "from start to the end of the file, however it grows".
// Returns true when the lock was taken, false when another holder conflicts.
// Throws std::system_error for any other failure (bad descriptor, wrong mode).
bool TryLockRange(int fd, RangeLockKind kind, off_t start, off_t length);

// Waits until the lock can be taken. Throws std::system_error on failure.
void LockRange(int fd, RangeLockKind kind, off_t start, off_t length);

// Releases whatever this description holds in the range.
void UnlockRange(int fd, off_t start, off_t length);

// True when a lock of the given kind could be taken now without waiting
// (that is, no other description holds a conflicting lock).
bool CanLockRange(int fd, RangeLockKind kind, off_t start, off_t length);

}  // namespace pennaro
