#include "platform/ui/Fonts.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

#include "platform/sync/LastError.h"
#include "platform/text/ShiftJis.h"
#include "platform/text/TextConversions.h"

namespace pennaro {
namespace {

struct StockFont {
    int which;
    const char16_t* face;
    LONG height;
    BYTE charSet;
    BYTE pitch;
};

// The stock fonts: a Japanese desktop's.
constexpr StockFont kStockFonts[] = {
    {DEFAULT_GUI_FONT, u"MS UI Gothic", -12, SHIFTJIS_CHARSET, VARIABLE_PITCH},
    {ANSI_VAR_FONT, u"MS Sans Serif", -11, ANSI_CHARSET, VARIABLE_PITCH},
    {SYSTEM_FONT, u"System", -16, SHIFTJIS_CHARSET, VARIABLE_PITCH},
};

struct FontTable {
    std::mutex lock;
    std::map<std::uint64_t, LOGFONTW> fonts;
    std::uint64_t next = 0x00070000;
    std::map<int, HFONT> stock;
};

FontTable& Fonts() {
    static auto* table = new FontTable;
    return *table;
}

bool IsStock(const FontTable& table, HFONT font) {
    for (const auto& [which, handle] : table.stock)
        if (handle == font) return true;
    return false;
}

HFONT AddUnderLock(FontTable& table, LOGFONTW font) {
    font.lfFaceName[LF_FACESIZE - 1] = 0;
    const HFONT handle{table.next};
    table.next += 4;
    table.fonts.emplace(handle.Value(), font);
    return handle;
}

// Everything but the face name.
template <typename To, typename From>
void CopyNumbers(const From& from, To& to) {
    to.lfHeight = from.lfHeight;
    to.lfWidth = from.lfWidth;
    to.lfEscapement = from.lfEscapement;
    to.lfOrientation = from.lfOrientation;
    to.lfWeight = from.lfWeight;
    to.lfItalic = from.lfItalic;
    to.lfUnderline = from.lfUnderline;
    to.lfStrikeOut = from.lfStrikeOut;
    to.lfCharSet = from.lfCharSet;
    to.lfOutPrecision = from.lfOutPrecision;
    to.lfClipPrecision = from.lfClipPrecision;
    to.lfQuality = from.lfQuality;
    to.lfPitchAndFamily = from.lfPitchAndFamily;
}

LOGFONTW Widen(const LOGFONTA& narrow) {
    LOGFONTW wide;
    CopyNumbers(narrow, wide);
    const std::string bytes(narrow.lfFaceName, strnlen(narrow.lfFaceName, LF_FACESIZE));
    const std::u16string face = ConvertCp932ToWideString(bytes.c_str());
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), wide.lfFaceName);
    return wide;
}

LOGFONTA Narrow(const LOGFONTW& wide) {
    LOGFONTA narrow;
    CopyNumbers(wide, narrow);
    const auto* faceEnd = std::find(wide.lfFaceName, wide.lfFaceName + LF_FACESIZE, u'\0');
    const std::u16string face(wide.lfFaceName, faceEnd);
    const std::string bytes = ConvertWideToCp932String(face.c_str());
    // Cut to 31 bytes, never between the two bytes of one character.
    std::size_t length = 0;
    while (length < bytes.size()) {
        const std::size_t step = IsDBCSLeadByte(static_cast<unsigned char>(bytes[length])) ? 2 : 1;
        if (length + step > LF_FACESIZE - 1) break;
        length += step;
    }
    bytes.copy(narrow.lfFaceName, length);
    return narrow;
}

}  // namespace

LOGFONTW WidenLogFont(const LOGFONTA& narrow) { return Widen(narrow); }
LOGFONTA NarrowLogFont(const LOGFONTW& wide) { return Narrow(wide); }

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const long long product = static_cast<long long>(a) * b;
    long long quotient = product / c;
    const long long remainder = product % c;
    if (std::llabs(remainder) * 2 >= std::llabs(static_cast<long long>(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) return -1;
    return static_cast<int>(quotient);
}

HFONT CreateFontIndirect(const LOGFONTW* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    FontTable& table = Fonts();
    std::lock_guard guard(table.lock);
    return AddUnderLock(table, *font);
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return {};
    }
    const LOGFONTW wide = Widen(*font);
    return CreateFontIndirect(&wide);
}

int GetObject(HFONT font, int bytes, LOGFONTW* out) {
    FontTable& table = Fonts();
    std::lock_guard guard(table.lock);
    auto it = table.fonts.find(font.Value());
    if (it == table.fonts.end() || !out || bytes < static_cast<int>(sizeof(LOGFONTW))) {
        SetLastError(it == table.fonts.end() ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
        return 0;
    }
    *out = it->second;
    return sizeof(LOGFONTW);
}

int GetObjectA(HFONT font, int bytes, LOGFONTA* out) {
    LOGFONTW wide;
    if (!GetObject(font, sizeof wide, &wide)) return 0;
    if (!out || bytes < static_cast<int>(sizeof(LOGFONTA))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    *out = Narrow(wide);
    return sizeof(LOGFONTA);
}

BOOL DeleteObject(HFONT font) {
    FontTable& table = Fonts();
    std::lock_guard guard(table.lock);
    if (IsStock(table, font)) return TRUE;
    if (table.fonts.erase(font.Value()) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HFONT GetStockFont(int which) {
    FontTable& table = Fonts();
    std::lock_guard guard(table.lock);
    auto found = table.stock.find(which);
    if (found != table.stock.end()) return found->second;
    for (const StockFont& s : kStockFonts) {
        if (s.which != which) continue;
        LOGFONTW font;
        font.lfHeight = s.height;
        font.lfWeight = FW_NORMAL;
        font.lfCharSet = s.charSet;
        font.lfPitchAndFamily = s.pitch;
        std::u16string_view face(s.face);
        std::copy(face.begin(), face.end(), font.lfFaceName);
        const HFONT handle = AddUnderLock(table, font);
        table.stock.emplace(which, handle);
        return handle;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
}

LOGFONTW FontRecord(HFONT font) {
    LOGFONTW record;
    if (GetObject(font, sizeof record, &record)) return record;
    GetObject(GetStockFont(DEFAULT_GUI_FONT), sizeof record, &record);
    return record;
}

namespace font_metrics {
namespace {

std::atomic<FontMetricsSource*> installedSource{nullptr};

}  // namespace

void SetFontMetricsSource(FontMetricsSource* source) { installedSource.store(source); }

LONG EmSize(const LOGFONTW& font) {
    if (font.lfHeight < 0) return -font.lfHeight;
    if (font.lfHeight > 0) return std::max<LONG>(font.lfHeight - 3, 1);
    return 12;
}

bool IsHalfWidth(char32_t c) {
    return c < 0x0250 || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0xFFE8 && c <= 0xFFEE);
}

LONG CharWidth(const LOGFONTW& font, char32_t c) {
    if (FontMetricsSource* source = installedSource.load()) return source->CharWidth(font, c);
    const LONG em = EmSize(font);
    const bool half = IsHalfWidth(c);
    LONG width = font.lfWidth > 0 ? (half ? font.lfWidth : 2 * font.lfWidth) : (half ? (em + 1) / 2 : em);
    if (font.lfWeight >= FW_SEMIBOLD) ++width;
    return width;
}

std::vector<LONG> UnitWidths(const LOGFONTW& font, std::u16string_view text) {
    std::vector<LONG> widths(text.size(), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            widths[i] = CharWidth(font, 0x10000);
            ++i;  // the pair's second unit adds nothing
            continue;
        }
        widths[i] = CharWidth(font, unit);
    }
    return widths;
}

LONG TextWidth(const LOGFONTW& font, std::u16string_view text) {
    LONG total = 0;
    for (LONG w : UnitWidths(font, text)) total += w;
    return total;
}

TEXTMETRIC Metrics(const LOGFONTW& font) {
    if (FontMetricsSource* source = installedSource.load()) return source->Metrics(font);
    const LONG em = EmSize(font);
    TEXTMETRIC m;
    m.tmHeight = em + 3;
    m.tmDescent = (em + 4) / 5;
    m.tmAscent = m.tmHeight - m.tmDescent;
    m.tmInternalLeading = 3;
    m.tmAveCharWidth = CharWidth(font, u'x');
    m.tmMaxCharWidth = CharWidth(font, 0x3042);
    m.tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
    m.tmItalic = font.lfItalic;
    m.tmUnderlined = font.lfUnderline;
    m.tmStruckOut = font.lfStrikeOut;
    m.tmPitchAndFamily = font.lfPitchAndFamily;
    m.tmCharSet = font.lfCharSet;
    return m;
}

}  // namespace font_metrics
}  // namespace pennaro
