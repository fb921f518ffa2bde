#pragma once
// The folders of a user's files, shared by both engines: a subfolder of the
// user data root (from the registry's UserPathRoot settings, else the
// suite's user data folder). Paths are narrow (code page 932) and written
// with '/'; values read from the registry may use '\' as well.
#include <string>
#include <string_view>

namespace pennaro {

// The folder `subfolder` of the user data root, made when missing; empty
// when it cannot be made; never a trailing separator. The registry is read
// on every call:
//  1. base = the user's UserPathRoot (HKCU; an empty value counts as
//     absent), then the suite's user data folder; with each base in turn,
//     when the machine's UserPathRoot (HKLM) can be read: base + that
//     relative path + subfolder, every missing level made;
//  2. otherwise the suite's user data folder + subfolder.
std::string GetUserDataFolder(std::string_view subfolder);
// The folder GetUserDataFolder falls back to last (the suite's user data
// folder + subfolder), made or not: where a subfolder would be.
std::string UserDataFolderPath(std::string_view subfolder);

// Makes every missing level of `path`; false when one cannot be made (or the
// path is empty).
bool MakeFolderLevels(const std::string& path);

// `path` without trailing '/' (a lone "/" stays).
std::string WithoutTrailingSeparators(std::string path);

}  // namespace pennaro
