#include "platform/ui/Bitmaps.h"

#include <map>
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/ui/detail/ContextTable.h"

namespace pennaro {
namespace {

struct Bitmap {
    LONG width = 0;
    LONG height = 0;
    WORD bitsPixel = 0;
    std::u16string name;  // a loaded picture's resource name
    std::vector<DrawCommand> list;
    bool selected = false;
    bool stock = false;
};

struct Bitmaps {
    std::mutex lock;
    std::map<std::uint64_t, Bitmap> byHandle;
    std::uint64_t next = 0x000A0000;
    HBITMAP stock;
};

Bitmaps& TheBitmaps() {
    static auto* bitmaps = new Bitmaps;
    return *bitmaps;
}

HBITMAP Add(Bitmap bitmap) {
    Bitmaps& all = TheBitmaps();
    std::lock_guard guard(all.lock);
    const HBITMAP handle{all.next};
    all.next += 4;
    all.byHandle.emplace(handle.Value(), std::move(bitmap));
    return handle;
}

template <typename F>
bool WithBitmap(HBITMAP bitmap, F&& f) {
    Bitmaps& all = TheBitmaps();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(bitmap.Value());
    if (it == all.byHandle.end()) return false;
    f(it->second);
    return true;
}

bool ValidDepth(UINT bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

std::string Narrow(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* /*bits*/) {
    if (width <= 0 || height <= 0 || planes != 1 || !ValidDepth(bitsPerPixel)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    return Add(Bitmap{width, height, static_cast<WORD>(bitsPerPixel), {}, {}, false, false});
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    WORD bits = 0;
    ui_detail::WithContext(dc, [&](ui_detail::Context& c) {
        bits = 32;
        ui_detail::BitmapFacts facts;
        if (!c.window && c.bitmap && ui_detail::ReadBitmap(c.bitmap, facts)) bits = facts.bitsPixel;
    });
    if (bits == 0) return {};
    return CreateBitmap(width, height, 1, bits, nullptr);
}

int GetObject(HBITMAP bitmap, int bytes, BITMAP* out) {
    ui_detail::BitmapFacts facts;
    if (!ui_detail::ReadBitmap(bitmap, facts)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (out == nullptr) return static_cast<int>(sizeof(BITMAP));
    if (bytes < static_cast<int>(sizeof(BITMAP))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *out = BITMAP{};
    out->bmWidth = facts.width;
    out->bmHeight = facts.height;
    out->bmWidthBytes = ((facts.width * facts.bitsPixel + 15) / 16) * 2;
    out->bmPlanes = 1;
    out->bmBitsPixel = facts.bitsPixel;
    return static_cast<int>(sizeof(BITMAP));
}

BOOL DeleteObject(HBITMAP bitmap) {
    Bitmaps& all = TheBitmaps();
    std::lock_guard guard(all.lock);
    auto it = all.byHandle.find(bitmap.Value());
    if (it == all.byHandle.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (it->second.stock) return TRUE;
    if (it->second.selected) return FALSE;
    all.byHandle.erase(it);
    return TRUE;
}

HBITMAP LoadBitmap(HINSTANCE module, const ResourceName& name) {
    const ImageTemplate* picture = FindImageTemplate(module, name, RT_BITMAP);
    if (picture == nullptr) return {};
    Bitmap bitmap{picture->width, picture->height, picture->bitCount, {}, {}, false, false};
    if (name.IsNumber()) {
        bitmap.name = u"#";
        for (char c : std::to_string(name.Number())) bitmap.name += static_cast<char16_t>(c);
    } else {
        bitmap.name = name.Text();
    }
    return Add(std::move(bitmap));
}

std::vector<DrawCommand> BitmapDisplayList(HBITMAP bitmap) {
    std::vector<DrawCommand> list;
    WithBitmap(bitmap, [&](Bitmap& b) { list = b.list; });
    return list;
}

std::string DescribeBitmap(HBITMAP bitmap) {
    std::string out = "bitmap ?";
    WithBitmap(bitmap, [&](Bitmap& b) {
        out = "bitmap " + (b.name.empty() ? std::to_string(bitmap.Value()) : "'" + Narrow(b.name) + "'") + " " +
              std::to_string(b.width) + "x" + std::to_string(b.height) + "x" + std::to_string(b.bitsPixel);
    });
    return out;
}

namespace ui_detail {

bool ReadBitmap(HBITMAP bitmap, BitmapFacts& facts) {
    return WithBitmap(bitmap, [&](Bitmap& b) { facts = BitmapFacts{b.width, b.height, b.bitsPixel}; });
}

HBITMAP StockBitmap() {
    static const HBITMAP stock = [] {
        const HBITMAP handle = Add(Bitmap{1, 1, 1, {}, {}, false, true});
        return handle;
    }();
    return stock;
}

bool SelectBitmap(HBITMAP bitmap) {
    bool selected = false;
    WithBitmap(bitmap, [&](Bitmap& b) {
        if (b.stock) {
            selected = true;  // the stock bitmap serves every new context
        } else if (!b.selected) {
            b.selected = true;
            selected = true;
        }
    });
    return selected;
}

void UnselectBitmap(HBITMAP bitmap) {
    WithBitmap(bitmap, [&](Bitmap& b) {
        if (!b.stock) b.selected = false;
    });
}

void AppendToBitmap(HBITMAP bitmap, const DrawCommand& command) {
    WithBitmap(bitmap, [&](Bitmap& b) {
        if (!b.stock) b.list.push_back(command);
    });
}

}  // namespace ui_detail
}  // namespace pennaro
