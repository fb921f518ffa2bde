#pragma once
// The rich text control: window classes "RichEdit20W" and "RichEdit20A"
// (the same control; this window layer's messages carry UTF-16 either
// way) over a word-wrapped interactor whose character formats are style
// markers. It answers the edit-control messages of InteractorWindow.h and:
// - EM_EXLIMITTEXT, EM_EXGETSEL/EM_EXSETSEL, EM_GETTEXTRANGE (positions in
//   the window form, CR LF line ends);
// - EM_SETCHARFORMAT/EM_GETCHARFORMAT on the selection, on everything
//   (SCF_ALL) or as the default (face, size in twips, bold, italic,
//   underline, strike-out, colour);
// - EM_STREAMIN/EM_STREAMOUT of plain text (SF_TEXT) in code page 932,
//   the whole text or the selection (SFF_SELECTION);
// - EM_SETEVENTMASK/EM_GETEVENTMASK: EN_CHANGE (WM_COMMAND) and
//   EN_SELCHANGE (WM_NOTIFY) reach the parent only when the mask asks;
// - EM_CANPASTE, EM_SETREADONLY, EM_UNDO/EM_REDO/EM_CANUNDO/EM_CANREDO,
//   EM_SETBKGNDCOLOR.
#include <cstdint>

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/WindowTypes.h"

namespace pennaro {

inline constexpr const char16_t* RICHEDIT_CLASSW = u"RichEdit20W";
inline constexpr const char16_t* RICHEDIT_CLASSA = u"RichEdit20A";

inline constexpr UINT EM_CANPASTE = 0x0432;
inline constexpr UINT EM_EXGETSEL = 0x0434;
inline constexpr UINT EM_EXLIMITTEXT = 0x0435;
inline constexpr UINT EM_EXSETSEL = 0x0437;
inline constexpr UINT EM_GETCHARFORMAT = 0x043A;
inline constexpr UINT EM_GETEVENTMASK = 0x043B;
inline constexpr UINT EM_SETBKGNDCOLOR = 0x0443;
inline constexpr UINT EM_SETCHARFORMAT = 0x0444;
inline constexpr UINT EM_SETEVENTMASK = 0x0445;
inline constexpr UINT EM_STREAMIN = 0x0449;
inline constexpr UINT EM_STREAMOUT = 0x044A;
inline constexpr UINT EM_GETTEXTRANGE = 0x044B;
inline constexpr UINT EM_REDO = 0x0454;
inline constexpr UINT EM_CANREDO = 0x0455;

inline constexpr UINT EN_SELCHANGE = 0x0702;
inline constexpr DWORD ENM_NONE = 0;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_UPDATE = 0x00000002;
inline constexpr DWORD ENM_SELCHANGE = 0x00080000;

inline constexpr WPARAM SCF_DEFAULT = 0x0000;
inline constexpr WPARAM SCF_SELECTION = 0x0001;
inline constexpr WPARAM SCF_ALL = 0x0004;

inline constexpr DWORD CFM_BOLD = 0x00000001;
inline constexpr DWORD CFM_ITALIC = 0x00000002;
inline constexpr DWORD CFM_UNDERLINE = 0x00000004;
inline constexpr DWORD CFM_STRIKEOUT = 0x00000008;
inline constexpr DWORD CFM_CHARSET = 0x08000000;
inline constexpr DWORD CFM_FACE = 0x20000000;
inline constexpr DWORD CFM_COLOR = 0x40000000;
inline constexpr DWORD CFM_SIZE = 0x80000000;
inline constexpr DWORD CFE_BOLD = 0x0001;
inline constexpr DWORD CFE_ITALIC = 0x0002;
inline constexpr DWORD CFE_UNDERLINE = 0x0004;
inline constexpr DWORD CFE_STRIKEOUT = 0x0008;
inline constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

inline constexpr WPARAM SF_TEXT = 0x0001;
inline constexpr WPARAM SFF_SELECTION = 0x8000;

struct CHARRANGE {
    LONG cpMin = 0;
    LONG cpMax = 0;
};

struct TEXTRANGEW {
    CHARRANGE chrg;
    char16_t* lpstrText = nullptr;  // room for the range and a NUL
};
using TEXTRANGE = TEXTRANGEW;

struct CHARFORMATW {
    UINT cbSize = sizeof(CHARFORMATW);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0;  // twips
    LONG yOffset = 0;
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    char16_t szFaceName[LF_FACESIZE] = {};
};
using CHARFORMAT = CHARFORMATW;

// Reads (stream in) or takes (stream out) up to `bytes` at `buffer`;
// `*done` gets how many; a non-zero answer stops the stream with that error.
using EDITSTREAMCALLBACK = DWORD (*)(std::uintptr_t cookie, BYTE* buffer, LONG bytes, LONG* done);
struct EDITSTREAM {
    std::uintptr_t dwCookie = 0;
    DWORD dwError = 0;
    EDITSTREAMCALLBACK pfnCallback = nullptr;
};

struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp = 0;
};
inline constexpr WORD SEL_EMPTY = 0x0000;
inline constexpr WORD SEL_TEXT = 0x0001;

// Registers both classes (once per process).
void RegisterRichEditClasses();

}  // namespace pennaro
