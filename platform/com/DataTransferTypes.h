#pragma once
// Values of the data transfer calls (IDataObject, IDropSource, IDropTarget):
// what a format is asked for with, the medium its data comes in, and the
// drop effects.
#include "platform/com/GlobalMemory.h"
#include "platform/com/HResult.h"
#include "platform/sync/WinTypes.h"

namespace pennaro {

struct IStream;
struct IUnknown;

using CLIPFORMAT = WORD;

// A screen point of a drag.
struct POINTL {
    LONG x = 0;
    LONG y = 0;
};

// A target device of a rendering; data here is rendered for none (null).
struct DVTARGETDEVICE;

inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD DVASPECT_THUMBNAIL = 2;
inline constexpr DWORD DVASPECT_ICON = 4;
inline constexpr DWORD DVASPECT_DOCPRINT = 8;

// Media data travels in. Only global memory and streams are carried here.
inline constexpr DWORD TYMED_NULL = 0;
inline constexpr DWORD TYMED_HGLOBAL = 1;
inline constexpr DWORD TYMED_FILE = 2;
inline constexpr DWORD TYMED_ISTREAM = 4;
inline constexpr DWORD TYMED_ISTORAGE = 8;

struct FORMATETC {
    CLIPFORMAT cfFormat = 0;
    DVTARGETDEVICE* ptd = nullptr;
    DWORD dwAspect = DVASPECT_CONTENT;
    LONG lindex = -1;
    DWORD tymed = TYMED_HGLOBAL;
};

// The medium of one format's data: global memory (hGlobal) or a stream
// (pstm), as `tymed` says. Whoever receives it frees it with
// ReleaseStgMedium; with pUnkForRelease set, that object is released
// instead and the data left alone (it still belongs to the giver).
struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    HGLOBAL hGlobal;
    IStream* pstm = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};

// IDataObject::EnumFormatEtc directions.
inline constexpr DWORD DATADIR_GET = 1;
inline constexpr DWORD DATADIR_SET = 2;

using DROPEFFECT = DWORD;
inline constexpr DROPEFFECT DROPEFFECT_NONE = 0;
inline constexpr DROPEFFECT DROPEFFECT_COPY = 1;
inline constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
inline constexpr DROPEFFECT DROPEFFECT_LINK = 4;
inline constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;

// The key state of a drag (grfKeyState): the mouse buttons and modifiers.
inline constexpr DWORD MK_ALT = 0x20;

inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = ToHResult(0x80040100);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = ToHResult(0x80040101);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = ToHResult(0x80040102);
inline constexpr HRESULT DATA_S_SAMEFORMATETC = 0x00040130;
inline constexpr HRESULT DV_E_FORMATETC = ToHResult(0x80040064);
inline constexpr HRESULT DV_E_LINDEX = ToHResult(0x80040068);
inline constexpr HRESULT DV_E_TYMED = ToHResult(0x80040069);
inline constexpr HRESULT DV_E_DVASPECT = ToHResult(0x8004006B);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = ToHResult(0x80040003);
inline constexpr HRESULT CLIPBRD_E_CANT_OPEN = ToHResult(0x800401D0);
inline constexpr HRESULT CLIPBRD_E_CANT_EMPTY = ToHResult(0x800401D1);
inline constexpr HRESULT CLIPBRD_E_CANT_SET = ToHResult(0x800401D2);
inline constexpr HRESULT CLIPBRD_E_CANT_CLOSE = ToHResult(0x800401D4);

}  // namespace pennaro
