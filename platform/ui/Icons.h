#pragma once
// Icons and cursors: the system's (by IDI_ / IDC_ id with a null module) and
// a module's own (from its compiled resources), their sizes, and drawing
// them. No pixels are kept: drawing one records it by name and size.
#include <cstdint>
#include <string>

#include "platform/resources/Resources.h"
#include "platform/ui/DeviceContexts.h"
#include "platform/ui/Input.h"

namespace pennaro {

inline constexpr std::uint64_t IDI_APPLICATION = 32512;
inline constexpr std::uint64_t IDI_HAND = 32513;
inline constexpr std::uint64_t IDI_QUESTION = 32514;
inline constexpr std::uint64_t IDI_EXCLAMATION = 32515;
inline constexpr std::uint64_t IDI_ASTERISK = 32516;
inline constexpr int kSystemIconSize = 32;  // SM_CXICON, SM_CYICON

// With a null module, a system icon (IDI_*); otherwise the module's icon
// resource. Null when there is none.
HICON LoadIcon(HINSTANCE module, const ResourceName& name);
// The module's cursor resource (the system cursors: LoadCursor of Input.h
// with a null module).
HCURSOR LoadCursor(HINSTANCE module, const ResourceName& name);
// System icons are never destroyed (TRUE, and they stay).
BOOL DestroyIcon(HICON icon);
BOOL DestroyCursor(HCURSOR cursor);

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_SHARED = 0x8000;

// What LoadImage made, to be taken as the handle of its kind.
struct LoadedImage {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    HBITMAP Bitmap() const { return HBITMAP{value}; }
    HICON Icon() const { return HICON{value}; }
    HCURSOR Cursor() const { return HCURSOR{value}; }
};
// The module's bitmap, icon or cursor `name` (a number's low 16 bits name
// it). A size of 0 keeps the picture's own (LR_DEFAULTSIZE: the system
// icon size for icons and cursors); another size is the image's size.
LoadedImage LoadImage(HINSTANCE module, const ResourceName& name, UINT type, int width, int height,
                      UINT flags);

// The size of an icon or cursor; false for an unknown one.
bool IconSize(HICON icon, SIZE& size);
// "icon 'APP' 16x16", "icon IDI_HAND 32x32".
std::string DescribeIcon(HICON icon);

inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = DI_MASK | DI_IMAGE;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;
// At the icon's own size.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// At width x height (0: the icon's own size; DI_DEFAULTSIZE: the system
// icon size), on `background` first when it is given.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background,
                UINT flags);

}  // namespace pennaro
