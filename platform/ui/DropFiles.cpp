#include "platform/ui/DropFiles.h"

#include <cstring>
#include <string>

#include "platform/text/StrictUtf8.h"
#include "platform/text/TextConversions.h"
#include "platform/ui/Clipboard.h"

namespace pennaro {

std::vector<std::filesystem::path> ReadDropFiles(const std::vector<std::uint8_t>& block) {
    std::vector<std::filesystem::path> files;
    if (block.size() < sizeof(DROPFILES)) return files;
    DROPFILES head;
    std::memcpy(&head, block.data(), sizeof head);
    if (head.pFiles < sizeof(DROPFILES) || head.pFiles > block.size()) return files;
    if (head.fWide) {
        std::u16string path;
        for (std::size_t at = head.pFiles; at + 1 < block.size(); at += 2) {
            const char16_t c = static_cast<char16_t>(block[at] | (block[at + 1] << 8));
            if (c != 0) {
                path += c;
                continue;
            }
            if (path.empty()) return files;  // the list's closing NUL
            std::string utf8;
            if (!EncodeUtf8(path, utf8)) return {};
            files.emplace_back(utf8);
            path.clear();
        }
        return {};  // no closing NUL: malformed
    }
    std::string path;
    for (std::size_t at = head.pFiles; at < block.size(); ++at) {
        const char c = static_cast<char>(block[at]);
        if (c != 0) {
            path += c;
            continue;
        }
        if (path.empty()) return files;
        std::string utf8;
        EncodeUtf8(ConvertCp932ToWideString(path.c_str()), utf8);
        files.emplace_back(utf8);
        path.clear();
    }
    return {};
}

std::vector<std::uint8_t> MakeDropFiles(const std::vector<std::filesystem::path>& files) {
    std::vector<std::uint8_t> block(sizeof(DROPFILES));
    DROPFILES head;
    std::memcpy(block.data(), &head, sizeof head);
    auto put = [&](char16_t c) {
        block.push_back(static_cast<std::uint8_t>(c & 0xFF));
        block.push_back(static_cast<std::uint8_t>(c >> 8));
    };
    for (const auto& file : files) {
        std::u16string wide;
        DecodeUtf8(file.string(), wide);
        for (char16_t c : wide) put(c);
        put(0);
    }
    put(0);
    return block;
}

}  // namespace pennaro
