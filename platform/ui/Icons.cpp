#include "platform/ui/Icons.h"

#include <map>
#include <mutex>

#include "platform/ui/detail/ContextTable.h"

namespace pennaro {
namespace {

struct Icon {
    std::string name;  // as display lists show it
    LONG width = 0;
    LONG height = 0;
};

struct Icons {
    std::mutex lock;
    std::map<std::uint64_t, Icon> byHandle;
    std::uint64_t next = 0x000B0000;
};

Icons& TheIcons() {
    static auto* icons = new Icons;
    return *icons;
}

struct SystemIcon {
    std::uint64_t id;
    const char* name;
};

constexpr SystemIcon kSystemIcons[] = {
    {IDI_APPLICATION, "IDI_APPLICATION"}, {IDI_HAND, "IDI_HAND"},           {IDI_QUESTION, "IDI_QUESTION"},
    {IDI_EXCLAMATION, "IDI_EXCLAMATION"}, {IDI_ASTERISK, "IDI_ASTERISK"},
};

const char* SystemIconName(std::uint64_t id) {
    for (const SystemIcon& s : kSystemIcons)
        if (s.id == id) return s.name;
    return nullptr;
}

std::string NameOf(const ResourceName& name) {
    if (name.IsNumber()) return "#" + std::to_string(name.Number());
    std::string out = "'";
    for (char16_t c : name.Text()) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    return out + "'";
}

std::uint64_t AddIcon(Icon icon) {
    Icons& all = TheIcons();
    std::lock_guard guard(all.lock);
    const std::uint64_t handle = all.next;
    all.next += 4;
    all.byHandle.emplace(handle, std::move(icon));
    return handle;
}

// The module's icon or cursor resource at the size asked for (0: its own).
std::uint64_t LoadPicture(HINSTANCE module, const ResourceName& name, WORD type, int width, int height) {
    const ImageTemplate* picture = FindImageTemplate(module, name, type);
    if (picture == nullptr) return 0;
    return AddIcon(Icon{NameOf(name), width > 0 ? width : picture->width, height > 0 ? height : picture->height});
}

bool Destroy(std::uint64_t handle) {
    if (SystemIconName(handle) || (handle >= IDC_ARROW && handle <= IDC_WAIT)) return true;
    Icons& all = TheIcons();
    std::lock_guard guard(all.lock);
    if (all.byHandle.erase(handle) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

}  // namespace

HICON LoadIcon(HINSTANCE module, const ResourceName& name) {
    if (!module) {
        if (name.IsNumber() && SystemIconName(name.Number())) return HICON{name.Number()};
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return {};
    }
    return HICON{LoadPicture(module, name, RT_GROUP_ICON, 0, 0)};
}

HCURSOR LoadCursor(HINSTANCE module, const ResourceName& name) {
    if (!module) return name.IsNumber() ? LoadCursor(module, std::uint64_t{name.Number()}) : HCURSOR{};
    return HCURSOR{LoadPicture(module, name, RT_GROUP_CURSOR, 0, 0)};
}

BOOL DestroyIcon(HICON icon) { return Destroy(icon.Value()) ? TRUE : FALSE; }
BOOL DestroyCursor(HCURSOR cursor) { return Destroy(cursor.Value()) ? TRUE : FALSE; }

LoadedImage LoadImage(HINSTANCE module, const ResourceName& name, UINT type, int width, int height, UINT flags) {
    if (width < 0 || height < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    if ((flags & LR_DEFAULTSIZE) && type != IMAGE_BITMAP) {
        if (width == 0) width = kSystemIconSize;
        if (height == 0) height = kSystemIconSize;
    }
    switch (type) {
        case IMAGE_BITMAP: {
            const HBITMAP bitmap = LoadBitmap(module, name);
            if (!bitmap || (width == 0 && height == 0)) return LoadedImage{bitmap.Value()};
            // Asked for another size: a bitmap of that size carrying the picture.
            BITMAP record;
            GetObject(bitmap, sizeof record, &record);
            DeleteObject(bitmap);
            const HBITMAP sized = CreateBitmap(width ? width : record.bmWidth, height ? height : record.bmHeight, 1,
                                               record.bmBitsPixel, nullptr);
            return LoadedImage{sized.Value()};
        }
        case IMAGE_ICON: return LoadedImage{LoadPicture(module, name, RT_GROUP_ICON, width, height)};
        case IMAGE_CURSOR: return LoadedImage{LoadPicture(module, name, RT_GROUP_CURSOR, width, height)};
        default: SetLastError(ERROR_INVALID_PARAMETER); return {};
    }
}

bool IconSize(HICON icon, SIZE& size) {
    if (SystemIconName(icon.Value())) {
        size = SIZE{kSystemIconSize, kSystemIconSize};
        return true;
    }
    Icons& all = TheIcons();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(icon.Value());
    if (it == all.byHandle.end()) return false;
    size = SIZE{it->second.width, it->second.height};
    return true;
}

std::string DescribeIcon(HICON icon) {
    SIZE size;
    if (!IconSize(icon, size)) return "icon ?";
    std::string name;
    if (const char* system = SystemIconName(icon.Value())) {
        name = system;
    } else {
        Icons& all = TheIcons();
        std::lock_guard guard(all.lock);
        name = all.byHandle.at(icon.Value()).name;
    }
    return "icon " + name + " " + std::to_string(size.cx) + "x" + std::to_string(size.cy);
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, HBRUSH{}, DI_NORMAL); }

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT /*step*/, HBRUSH background,
                UINT flags) {
    SIZE size;
    if (!IconSize(icon, size)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (width == 0) width = (flags & DI_DEFAULTSIZE) ? kSystemIconSize : size.cx;
    if (height == 0) height = (flags & DI_DEFAULTSIZE) ? kSystemIconSize : size.cy;
    const RECT area{x, y, x + width, y + height};
    if (background && !FillRect(dc, &area, background)) return FALSE;
    const std::string source = DescribeIcon(icon);
    return ui_detail::WithContext(dc, [&](ui_detail::Context& c) {
        DrawCommand command;
        command.kind = DrawCommand::Icon;
        command.rect = ui_detail::RectToDevice(c.state, area);
        command.source = source;
        if ((flags & DI_NORMAL) != DI_NORMAL) command.source += (flags & DI_MASK) ? " mask" : " image";
        ui_detail::Emit(c, command, true);
    });
}

}  // namespace pennaro
