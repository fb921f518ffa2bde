#pragma once
// Attributes reported by type information.
#include "platform/com/InterfaceSupport.h"

namespace pennaro {

struct TYPEATTR {
    GUID guid;
    LCID lcid = 0;
    TYPEKIND typekind = TKIND_INTERFACE;
    WORD cFuncs = 0;
    WORD cImplTypes = 0;
    WORD wMajorVerNum = 0;
    WORD wMinorVerNum = 0;
    WORD wTypeFlags = 0;
};

inline constexpr WORD TYPEFLAG_FDUAL = 0x40;
inline constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;

struct TLIBATTR {
    GUID guid;
    LCID lcid = 0;
    SYSKIND syskind = SYS_WIN64;
    WORD wMajorVerNum = 0;
    WORD wMinorVerNum = 0;
    WORD wLibFlags = 0;
};

}  // namespace pennaro
