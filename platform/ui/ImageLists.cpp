#include "platform/ui/ImageLists.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/ui/detail/ContextTable.h"

namespace pennaro {
namespace {

struct ListImage {
    std::string from;  // the strip or icon it came from, and where
    std::string mask;  // "mask #ff00ff", "mask bitmap 12 64x16x1" or empty
};

struct List {
    int width = 0;
    int height = 0;
    UINT flags = 0;
    std::vector<ListImage> images;
};

struct Lists {
    std::mutex lock;
    std::map<std::uint64_t, List> byHandle;
    std::uint64_t next = 0x000C0000;
};

Lists& TheLists() {
    static auto* lists = new Lists;
    return *lists;
}

template <typename F>
bool WithList(HIMAGELIST list, F&& f) {
    Lists& all = TheLists();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(list.Value());
    if (it == all.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    f(it->second);
    return true;
}

int AddStrip(HIMAGELIST list, HBITMAP image, const std::string& mask) {
    BITMAP strip;
    if (!GetObject(image, sizeof strip, &strip)) return -1;
    const std::string source = DescribeBitmap(image);
    int first = -1;
    WithList(list, [&](List& l) {
        const int count = strip.bmWidth / l.width;
        if (count == 0) return;
        first = static_cast<int>(l.images.size());
        for (int i = 0; i < count; ++i) {
            l.images.push_back(ListImage{source + " at " + std::to_string(i * l.width) + ",0",
                                         (l.flags & ILC_MASK) ? mask : std::string()});
        }
    });
    return first;
}

std::string Styles(UINT style) {
    std::string out;
    auto add = [&](const char* name) { out += out.empty() ? name : std::string("|") + name; };
    if (style & ILD_TRANSPARENT) add("ILD_TRANSPARENT");
    if (style & ILD_BLEND25) add("ILD_BLEND25");
    if (style & ILD_BLEND50) add("ILD_BLEND50");
    if (style & ILD_MASK) add("ILD_MASK");
    return out;
}

}  // namespace

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int /*initial*/, int /*grow*/) {
    if (width <= 0 || height <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    Lists& all = TheLists();
    std::lock_guard guard(all.lock);
    const HIMAGELIST handle{all.next};
    all.next += 4;
    all.byHandle.emplace(handle.Value(), List{width, height, flags, {}});
    return handle;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    Lists& all = TheLists();
    std::lock_guard guard(all.lock);
    if (all.byHandle.erase(list.Value()) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
    std::string maskText;
    if (mask) {
        BITMAP record;
        if (!GetObject(mask, sizeof record, &record)) return -1;
        maskText = "mask " + DescribeBitmap(mask);
    }
    return AddStrip(list, image, maskText);
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
    char text[16];
    std::snprintf(text, sizeof text, "mask #%02x%02x%02x", static_cast<unsigned>(mask & 0xFF),
                  static_cast<unsigned>((mask >> 8) & 0xFF), static_cast<unsigned>((mask >> 16) & 0xFF));
    return AddStrip(list, image, text);
}

int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    SIZE size;
    if (!IconSize(icon, size)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    const std::string source = DescribeIcon(icon);
    int index = -1;
    WithList(list, [&](List& l) {
        index = static_cast<int>(l.images.size());
        l.images.push_back(ListImage{source, (l.flags & ILC_MASK) ? "mask of the icon" : ""});
    });
    return index;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    int count = -1;
    WithList(list, [&](List& l) { count = static_cast<int>(l.images.size()); });
    return count;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* width, int* height) {
    if (width == nullptr || height == nullptr) return FALSE;
    return WithList(list, [&](List& l) {
        *width = l.width;
        *height = l.height;
    });
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
    std::string source;
    int width = 0, height = 0;
    bool found = false;
    WithList(list, [&](List& l) {
        if (index < 0 || index >= static_cast<int>(l.images.size())) return;
        const ListImage& image = l.images[static_cast<std::size_t>(index)];
        source = "list " + std::to_string(list.Value()) + " #" + std::to_string(index) + " " + image.from;
        // Drawn without ILD_TRANSPARENT, a masked image shows the background colour.
        if (!image.mask.empty() && (style & (ILD_TRANSPARENT | ILD_MASK))) source += " " + image.mask;
        width = l.width;
        height = l.height;
        found = true;
    });
    if (!found) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return ui_detail::WithContext(dc, [&](ui_detail::Context& c) {
        DrawCommand command;
        command.kind = DrawCommand::Image;
        command.rect = ui_detail::RectToDevice(c.state, RECT{x, y, x + width, y + height});
        command.source = source;
        command.operation = Styles(style);
        ui_detail::Emit(c, command, true);
    });
}

}  // namespace pennaro
