#pragma once
// Dictionary and user file locations as preference sets name them, shared by
// both engines: "file:///" + name for a user's file, "builtin://" + name for
// a dictionary that comes with the engine, and the parts of a file name.
// Narrow texts are code page 932; '\', '/' and a drive colon end a folder.
#include <string>
#include <string_view>

namespace pennaro {

inline constexpr char16_t kFileLocationPrefix[] = u"file:///";
inline constexpr char16_t kBuiltInLocationPrefix[] = u"builtin://";

// Whether `path` ends in `extension`, without regard to ASCII case.
bool HasExtension(std::u16string_view path, std::u16string_view extension);

// The file name without folder and extension ('\', '/' and a drive colon end
// the folder; the last '.' starts the extension).
std::u16string GetFileStem(std::u16string_view path);
// The file name with its extension, without folder.
std::string GetFileNameWithExtension(std::string_view path);

// "file:///" + name, unless the name already starts so.
std::u16string MakeFileLocation(std::u16string_view name);
// "builtin://" + name.
std::u16string MakeBuiltInLocation(std::u16string_view name);
// The predicates compare the prefix exactly (case and position matter).
bool IsFileLocation(std::u16string_view location);
bool IsBuiltInLocation(std::u16string_view location);
inline bool IsFileLocationW(std::u16string_view location) { return IsFileLocation(location); }
inline bool IsBuiltinLocationW(std::u16string_view location) { return IsBuiltInLocation(location); }
// The same for narrow (code page 932) texts.
std::string MakeBuiltinLocation(std::string_view name);
bool IsFileLocation(std::string_view location);
bool IsBuiltinLocation(std::string_view location);

}  // namespace pennaro
