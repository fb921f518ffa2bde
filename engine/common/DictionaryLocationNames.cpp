#include "engine/common/DictionaryLocationNames.h"

#include "platform/text/WideCharClass.h"

namespace pennaro {
namespace {

std::size_t StemStart(std::u16string_view path) {
    const std::size_t at = path.find_last_of(u"\\/:");
    return at == std::u16string_view::npos ? 0 : at + 1;
}

}  // namespace

bool HasExtension(std::u16string_view path, std::u16string_view extension) {
    return path.size() >= extension.size() &&
           EqualsIgnoringAsciiCase(path.substr(path.size() - extension.size()), extension);
}

std::u16string GetFileStem(std::u16string_view path) {
    std::u16string_view name = path.substr(StemStart(path));
    const std::size_t dot = name.rfind(u'.');
    if (dot != std::u16string_view::npos) name = name.substr(0, dot);
    return std::u16string(name);
}

std::string GetFileNameWithExtension(std::string_view path) {
    const std::size_t at = path.find_last_of("\\/:");
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::u16string MakeFileLocation(std::u16string_view name) {
    if (IsFileLocation(name)) return std::u16string(name);
    return kFileLocationPrefix + std::u16string(name);
}

std::u16string MakeBuiltInLocation(std::u16string_view name) {
    return kBuiltInLocationPrefix + std::u16string(name);
}

bool IsFileLocation(std::u16string_view location) {
    return location.starts_with(kFileLocationPrefix);
}

bool IsBuiltInLocation(std::u16string_view location) {
    return location.starts_with(kBuiltInLocationPrefix);
}

std::string MakeBuiltinLocation(std::string_view name) { return "builtin://" + std::string(name); }

bool IsFileLocation(std::string_view location) { return location.starts_with("file:///"); }

bool IsBuiltinLocation(std::string_view location) { return location.starts_with("builtin://"); }

}  // namespace pennaro
