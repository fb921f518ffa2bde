#pragma once
// Byte streams, and the stream over a global memory block.
#include "platform/com/GlobalMemory.h"
#include "platform/com/StreamTypes.h"
#include "platform/com/Unknown.h"

namespace pennaro {

// A stream over `block` (its bytes are the stream's content; its size the
// stream's size), or over a new empty block when `block` is null. The stream
// grows and shrinks the block; with `deleteOnRelease` the block is freed when
// the last stream on it (clones included) goes. Streams are free-threaded.
// Sizes are limited to 32 bits (STG_E_MEDIUMFULL beyond).
HRESULT CreateStreamOnHGlobal(HGLOBAL block, BOOL deleteOnRelease, IStream** stream);
// The block under a stream made by CreateStreamOnHGlobal; E_INVALIDARG for
// another stream.
HRESULT GetHGlobalFromStream(IStream* stream, HGLOBAL* block);

}  // namespace pennaro
