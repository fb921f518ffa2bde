#pragma once
// Data objects held in memory: what a drop from another program carries
// and what the clipboard holds when it is read as a data object. Each
// format keeps its bytes and the media it is offered in; GetData hands out
// a copy in the medium asked for (global memory first, else a stream).
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com/Core.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

struct DataFormat {
    UINT format = 0;
    std::vector<std::uint8_t> bytes;
    DWORD tymed = TYMED_HGLOBAL;  // the media offered (TYMED_HGLOBAL, TYMED_ISTREAM or both)
};

// A data object over `formats` (one reference, the caller's). SetData
// adds or replaces a format (global memory or a stream).
IDataObject* CreateDataObject(std::vector<DataFormat> formats);

// Formats for the common kinds of data: text as CF_UNICODETEXT and CF_TEXT
// (code page 932), each ended by a NUL; a file list as CF_HDROP.
std::vector<DataFormat> TextFormats(std::u16string_view text);
DataFormat FileListFormat(const std::vector<std::u16string>& paths);

}  // namespace pennaro
