#include "engine/common/markup/SgmlCatalog.h"

namespace pennaro {
namespace {

constexpr REGSAM kCatalogAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

std::string Numbered(const char* name, std::size_t n) {
    return name + std::to_string(n);
}

}  // namespace

HKEY SGMLCatalogPrefFile::OpenKey() {
    HKEY software{};
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, kCatalogAccess, &software) !=
        ERROR_SUCCESS) {
        return nullptr;
    }
    HKEY key = software;
    for (const char* level : {"Quillon Corp.", "PennaroV6", "SGMLCatalog"}) {
        HKEY next{};
        const LONG error = RegCreateKeyExA(key, level, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                           kCatalogAccess, nullptr, &next, nullptr);
        RegCloseKey(key);
        if (error != ERROR_SUCCESS) return nullptr;
        key = next;
    }
    return key;
}

void SGMLCatalogPrefFile::CloseKey(HKEY key) {
    RegCloseKey(key);
}

std::vector<std::u16string> ReadSGMLCatalogDocTypes() {
    SGMLCatalogPrefFile catalog;
    std::vector<std::u16string> docTypes;
    for (std::size_t n = 0;; ++n) {
        std::u16string value;
        if (!catalog.ReadWideString(Numbered("DocTypes", n).c_str(), value)) break;
        docTypes.push_back(std::move(value));
    }
    return docTypes;
}

bool LookupSGMLCatalog(const std::u16string& identifier, std::string& location) {
    const std::vector<std::u16string> docTypes = ReadSGMLCatalogDocTypes();
    for (std::size_t n = 0; n < docTypes.size(); ++n) {
        if (docTypes[n] == identifier) {
            SGMLCatalogPrefFile catalog;
            return catalog.ReadString(Numbered("FilePath", n).c_str(), location);
        }
    }
    return false;
}

std::string SchemeURLForDocType(const std::u16string& identifier) {
    std::string location;
    if (!LookupSGMLCatalog(identifier, location)) return {};
    return location.starts_with("file:///") ? location : "file:///" + location;
}

}  // namespace pennaro
