#pragma once
// Storages (IStorage): folders of named streams and further storages; and
// the storage held in memory.
#include "platform/com/Unknown.h"

namespace pennaro {

// A new, empty storage in memory, open read-write, released with its last
// reference (streams and storages still open inside it keep their own data).
// Elements work in direct mode only: every change is made at once, Commit
// and Revert do nothing.
//
// - Names: 1 to 31 code units, without '/', '\', ':' or '!'
//   (STG_E_INVALIDNAME); compared ignoring case, kept as given.
// - Modes of elements: the access (STGM_READ, STGM_WRITE, STGM_READWRITE),
//   STGM_SHARE_EXCLUSIVE (required, else STG_E_INVALIDFLAG), and
//   STGM_CREATE for the Create calls. Any other bit: STG_E_INVALIDFLAG
//   (STGM_TRANSACTED, STGM_CONVERT, STGM_PRIORITY, STGM_SIMPLE and
//   STGM_DELETEONRELEASE: STG_E_INVALIDFUNCTION). An element cannot be
//   opened with access its storage lacks (STG_E_ACCESSDENIED); a stream
//   open for reading only refuses writes, one for writing only reads.
// - An element is open from its Create or Open call until its last
//   reference (clones included) goes. While open it cannot be opened again,
//   replaced, destroyed, renamed or moved (STG_E_ACCESSDENIED).
// - Create calls without STGM_CREATE on an existing name:
//   STG_E_FILEALREADYEXISTS; with it the element (of either type) is
//   replaced by a new, empty one. Open calls of a missing name, or of an
//   element of the other type: STG_E_FILENOTFOUND.
// - OpenStorage takes no priority storage and no exclusions
//   (STG_E_INVALIDFUNCTION); CopyTo and MoveElementTo work with any target
//   storage (elements of the same name there are replaced, storages merged);
//   copying a storage into itself or into one of its own storages:
//   STG_E_ACCESSDENIED.
HRESULT CreateMemoryStorage(IStorage** storage);

}  // namespace pennaro

namespace pennaro {

// Storages on files, in the compound-file format. A file is read and checked
// whole before anything of it is used (STG_E_INVALIDHEADER,
// STG_E_DOCFILECORRUPT); its elements then live in memory, with the rules
// of the memory storage above, and go back to disk only as a whole new file
// written beside the old one and renamed over it:
// - transacted (STGM_TRANSACTED): by Commit; Revert, or the last release
//   without a commit, leaves the file as it was. Commit(STGC_ONLYIFCURRENT)
//   answers STG_E_NOTCURRENT when another opener committed since this one
//   opened or last committed;
// - direct: by the last release of the root storage (and by Commit).
// Share modes hold across processes (STG_E_SHAREVIOLATION) until the root
// storage's last release or the end of the process.
//
// StgCreateDocfile needs write access. Without STGM_CREATE or STGM_CONVERT
// an existing file answers STG_E_FILEALREADYEXISTS; with STGM_CREATE the new
// storage starts empty; with STGM_CONVERT it holds the file's bytes as the
// stream "CONTENTS". A missing file is created at once, empty; an existing
// one is replaced only when the storage writes.
//
// StgOpenStorage: a missing file answers STG_E_FILENOTFOUND, a file that is
// not a compound file STG_E_INVALIDHEADER, unless STGM_CONVERT is given
// (then as above). Opening for writing a file or folder that cannot be
// written answers STG_E_ACCESSDENIED. No priority mode, no exclusions.
HRESULT StgCreateDocfile(LPCOLESTR name, DWORD mode, DWORD reserved, IStorage** storage);
HRESULT StgOpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                       IStorage** storage);
// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND.
HRESULT StgIsStorageFile(LPCOLESTR name);

}  // namespace pennaro
