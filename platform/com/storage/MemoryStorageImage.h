#pragma once
// Between storages in memory and the trees of compound files: a storage on
// a file keeps its elements in a memory storage made from the file's tree,
// and writes the tree taken from it.
#include "platform/com/Unknown.h"
#include "platform/com/storage/CompoundFileImage.h"

namespace pennaro {

// A new memory storage (read-write) holding the elements of `image`. The
// names come from a checked file and are taken as they are.
HRESULT CreateMemoryStorageFromImage(const compound_file::StorageImage& image, IStorage** storage);

// The tree of a memory storage as it is now, elements open or not;
// E_INVALIDARG when `storage` is not a memory storage.
HRESULT ImageOfMemoryStorage(IStorage* storage, compound_file::StorageImage* image);

}  // namespace pennaro
