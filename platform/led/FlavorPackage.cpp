#include "platform/led/FlavorPackage.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/com/GlobalMemory.h"
#include "platform/led/UndoableTextEditor.h"
#include "platform/text/StrictUtf8.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/Clipboard.h"

namespace pennaro::Led {

// Clipboard packages.

bool ReaderClipboardFlavorPackage::GetFlavorAvailable(UINT format) const {
    return IsClipboardFormatAvailable(format) != FALSE;
}

std::optional<std::vector<std::uint8_t>> ReaderClipboardFlavorPackage::ReadFlavorData(UINT format) const {
    HGLOBAL block = GetClipboardData(format);
    if (!block) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(block));
    if (bytes == nullptr) return std::nullopt;
    std::vector<std::uint8_t> data(bytes, bytes + GlobalSize(block));
    GlobalUnlock(block);
    return data;
}

WriterClipboardFlavorPackage::WriterClipboardFlavorPackage(HWND owner) : fOpen(OpenClipboard(owner) != FALSE) {
    if (fOpen) EmptyClipboard();
}

WriterClipboardFlavorPackage::~WriterClipboardFlavorPackage() {
    if (fOpen) CloseClipboard();
}

void WriterClipboardFlavorPackage::AddFlavorData(UINT format, const std::vector<std::uint8_t>& bytes) {
    if (!fOpen) return;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (!block) return;
    if (void* to = GlobalLock(block)) {
        if (!bytes.empty()) std::memcpy(to, bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    if (!SetClipboardData(format, block)) GlobalFree(block);
}

std::optional<std::vector<std::uint8_t>> MemoryFlavorPackage::ReadFlavorData(UINT format) const {
    const auto it = fFlavors.find(format);
    if (it == fFlavors.end()) return std::nullopt;
    return it->second;
}


// The internalizer.

namespace {

std::u16string UnitsUpToNul(const std::vector<std::uint8_t>& bytes) {
    std::u16string text;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        const char16_t c = static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
        if (c == 0) break;
        text += c;
    }
    return text;
}

// Line ends as the store keeps them: CR LF and lone CRs become line feeds.
std::u16string StoreLineEnds(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

FlavorPackageInternalizer::FlavorPackageInternalizer(UndoableTextEditor& editor, unsigned narrowCodePage)
    : fEditor(editor), fCodePage(narrowCodePage) {}

void FlavorPackageInternalizer::Insert(std::size_t from, std::size_t to, std::u16string_view text) {
    std::u16string cleaned = StoreLineEnds(text);
    if (fFilter) cleaned = fFilter(cleaned, from, to);
    fEditor.Replace(from, to, cleaned, fCommandName);
    fInsertionEnd = from + cleaned.size();
}

bool FlavorPackageInternalizer::InternalizeBestFlavor(ReaderFlavorPackage& package, std::size_t from,
                                                      std::size_t to) {
    if (package.GetFlavorAvailable(CF_HDROP) && InternalizeFlavor_FILE(package, from, to)) return true;
    if (auto unicode = package.ReadFlavorData(CF_UNICODETEXT)) {
        Insert(from, to, UnitsUpToNul(*unicode));
        return true;
    }
    if (auto narrow = package.ReadFlavorData(CF_TEXT)) {
        std::string bytes(narrow->begin(), narrow->end());
        bytes.resize(std::strlen(bytes.c_str()));
        Insert(from, to, ConvertNarrowToWide(bytes, fCodePage));
        return true;
    }
    return false;
}

bool FlavorPackageInternalizer::InternalizeFlavor_FILE(ReaderFlavorPackage& package, std::size_t from,
                                                       std::size_t to) {
    const auto block = package.ReadFlavorData(CF_HDROP);
    if (!block) return false;
    const std::vector<std::filesystem::path> files = ReadDropFiles(*block);
    if (files.empty()) return false;
    bool any = false;
    for (const auto& file : files) {
        if (InternalizeFlavor_FILEData(file, from, to)) {
            any = true;
            from = to = fInsertionEnd;  // the next file's text follows
        }
    }
    return any;
}

bool FlavorPackageInternalizer::InternalizeFlavor_FILEData(const std::filesystem::path& file, std::size_t from,
                                                           std::size_t to) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    Insert(from, to, InternalizeFlavor_FILEDataRawBytes(bytes));
    return true;
}

std::u16string FlavorPackageInternalizer::InternalizeFlavor_FILEDataRawBytes(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        std::u16string text;
        for (std::size_t at = 2; at + 1 < bytes.size(); at += 2)
            text += static_cast<char16_t>(bytes[at] | (bytes[at + 1] << 8));
        return text;
    }
    std::string_view narrow(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (narrow.starts_with("\xEF\xBB\xBF")) narrow.remove_prefix(3);
    std::u16string text;
    if (DecodeUtf8(narrow, text)) return text;
    return ConvertNarrowToWide(std::string(narrow), fCodePage);
}

// The externalizer.

void FlavorPackageExternalizer::ExternalizeFlavors(WriterFlavorPackage& package, std::u16string_view text) {
    std::u16string windows;
    for (char16_t c : text) {
        if (c == u'\n') windows += u'\r';
        windows += c;
    }
    std::vector<std::uint8_t> unicode;
    for (char16_t c : windows) {
        unicode.push_back(static_cast<std::uint8_t>(c & 0xFF));
        unicode.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    unicode.push_back(0);
    unicode.push_back(0);
    package.AddFlavorData(CF_UNICODETEXT, unicode);
    const std::string narrow = ConvertWideToNarrow(windows, 932);
    std::vector<std::uint8_t> bytes(narrow.begin(), narrow.end());
    bytes.push_back(0);
    package.AddFlavorData(CF_TEXT, bytes);
}

}  // namespace pennaro::Led
