#pragma once
// Media of data transfer and the helpers every data object shares: freeing
// a medium, reading its bytes, copying global memory, and an enumerator
// over a list of formats.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/com/Core.h"

namespace pennaro {

// Frees what the medium holds: the global memory or the stream, or, with
// pUnkForRelease set, releases that object only. The medium is left empty
// (TYMED_NULL).
void ReleaseStgMedium(STGMEDIUM* medium);

// The medium's bytes: all of a global block, or a stream read from its
// start to its end. Nothing for other media or a bad handle.
std::optional<std::vector<std::uint8_t>> ReadStgMediumBytes(const STGMEDIUM& medium);

// A new moveable global block holding `bytes` (null when out of memory).
HGLOBAL GlobalFromBytes(const std::vector<std::uint8_t>& bytes);
// A copy of a global block (null for a bad handle).
HGLOBAL CopyGlobal(HGLOBAL block);

// An enumerator over `formats` (one reference, the caller's).
IEnumFORMATETC* CreateFormatEnumerator(std::vector<FORMATETC> formats);

}  // namespace pennaro
