#pragma once
// The share modes of storages on files, across processes: every opener of a
// file holds shared OFD locks on a slot file in the runtime folder, keyed by
// the file's canonical path (the file itself is replaced by each commit, so
// its own locks would not last). One byte each says "someone reads",
// "someone writes", "someone denies reading", "someone denies writing"; an
// opening is refused when what it does or denies meets what another holds.
// The locks go with the slot's descriptor, so with the process however it
// ends.
#include <string>

#include "platform/com/HResult.h"
#include "platform/com/StreamTypes.h"
#include "platform/files/FileDescriptor.h"

namespace pennaro::compound_file {

class ShareSlot {
public:
    ShareSlot() = default;
    ShareSlot(ShareSlot&&) = default;
    ShareSlot& operator=(ShareSlot&&) = default;

    // Takes the slot of `canonicalPath` for an opening with `mode` (its
    // access and share bits): STG_E_SHAREVIOLATION when another opening
    // conflicts, STG_E_LOCKVIOLATION when the slot cannot be locked at all.
    static HRESULT Take(const std::string& canonicalPath, DWORD mode, ShareSlot* slot);

    // Serialises commits of the file across its openers (waits for the
    // commit of another opener to end).
    void BeginCommit();
    void EndCommit();

private:
    FileDescriptor fd_;
};

// The path a file is known by to every opener: symbolic links and "."
// resolved in its folder (the file itself need not exist). Empty when the
// folder does not exist.
std::string CanonicalFilePath(const std::string& path);

}  // namespace pennaro::compound_file
