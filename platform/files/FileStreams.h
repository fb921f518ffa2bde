#pragma once
// Length and durable flushing of an open stream.
#include <cstdio>

namespace pennaro {

// The stream's length in bytes; its position is kept. -1 when it cannot be
// found (a pipe, a closed stream).
long GetStreamLength(FILE* stream);

// Flushes the stream and commits the file to disk. Returns 0 on success, the
// flush's errno when flushing fails, and -1 when the flush succeeded but the
// commit to disk failed.
int FlushAndCommit(FILE* stream);

}  // namespace pennaro
