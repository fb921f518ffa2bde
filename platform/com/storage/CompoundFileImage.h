#pragma once
// A compound file's contents as a tree held in memory: what a storage opened
// on a file starts from, and what its commit writes out.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/Guid.h"
#include "platform/com/HResult.h"
#include "platform/com/StreamTypes.h"
#include "platform/com/storage/CompoundFileCheck.h"

namespace pennaro::compound_file {

struct StorageImage {
    std::u16string name;  // empty for the root
    bool isStream = false;
    std::vector<std::uint8_t> bytes;  // a stream's
    CLSID clsid;                      // a storage's
    DWORD stateBits = 0;
    FILETIME created, modified;
    std::vector<StorageImage> children;  // a storage's, in any order
};

// The tree of a file the checker passed (`data` is the checked file).
HRESULT ReadImage(const std::uint8_t* data, std::size_t size, const CheckedFile& checked, StorageImage* root);

// Checks `data` and reads its tree: the one way in for bytes from outside.
HRESULT LoadImage(const std::vector<std::uint8_t>& data, StorageImage* root);

// The bytes of a version 3 compound file (512-byte sectors) holding `root`:
// streams below the cutoff in the mini stream, the others in sectors of
// their own, each storage's children in a balanced red-black tree.
// STG_E_INVALIDNAME for a name the format cannot hold (empty, longer than
// 31 units, two children of one name); STG_E_MEDIUMFULL for a stream of
// 4 GB or more.
HRESULT WriteImage(const StorageImage& root, std::vector<std::uint8_t>* out);

}  // namespace pennaro::compound_file
