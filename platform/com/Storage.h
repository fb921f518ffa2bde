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
