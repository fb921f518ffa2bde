#pragma once
// The clipboard as a data object. OleSetClipboard puts every format the
// object offers (in global memory or a stream) on the session's shared
// clipboard at once, so other processes read it with GetClipboardData as
// they read any clipboard data, and holds the object while its data is
// what the clipboard holds. OleGetClipboard answers that object while it
// is, else a data object over what the clipboard holds now (in global
// memory). OleFlushClipboard lets the object go and leaves its data.
#include "platform/com/Core.h"

namespace pennaro {

// Null empties the clipboard. CLIPBRD_E_CANT_OPEN while another thread
// has it open; CLIPBRD_E_CANT_SET when a format cannot be read or set.
HRESULT OleSetClipboard(IDataObject* data);
HRESULT OleGetClipboard(IDataObject** data);
HRESULT OleFlushClipboard();
// S_OK when `data` is the object on the clipboard now, else S_FALSE.
HRESULT OleIsCurrentClipboard(IDataObject* data);

}  // namespace pennaro
