#include "engine/je/wrapper/JeUserFolders.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/common/RegistryStrings.h"
#include "engine/common/UserDataFolder.h"
#include "engine/je/vendor/JeProgramFolder.h"
#include "engine/je/wrapper/DivedezEngineWrapper.h"
#include "platform/files/PathHelpers.h"
#include "platform/registry/Registry.h"
#include "platform/text/CodePage.h"

namespace pennaro::je {
namespace {

bool IsFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

// A native path as the registry holds it (code page 932).
std::string RegistryFormOf(std::string_view native) {
    const auto wide = DecodeCodePage(native, kCodePageUtf8);
    return wide ? EncodeCodePage(*wide, kCodePageShiftJis).value_or(std::string()) : std::string();
}

std::string NativeFormOf(std::string_view cp932) {
    const auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    return ToNativeSeparators(
        wide ? EncodeCodePage(*wide, kCodePageUtf8).value_or(std::string()) : std::string());
}

std::optional<std::string> InstallFolderOf(HKEY root) {
    std::string value;
    if (!ReadRegistryStringValue(root, kJeTechnicalDictionaryKey, "InstallFolder", value))
        return std::nullopt;
    return WithoutTrailingSeparators(NativeFormOf(value));
}

// Stored without a terminating zero: the size is the text's length.
bool WriteValue(HKEY key, const char* name, const std::string& native) {
    const std::string value = RegistryFormOf(native);
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.data()),
                          static_cast<DWORD>(value.size())) == ERROR_SUCCESS;
}

class OpenKey {
  public:
    explicit OpenKey(const std::string& path) {
        ok_ = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key_, nullptr) == ERROR_SUCCESS;
    }
    ~OpenKey() {
        if (ok_) RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    bool ok() const { return ok_; }
    HKEY get() const { return key_; }

  private:
    HKEY key_{};
    bool ok_ = false;
};

void CopyWhenMissing(const std::string& from, const std::string& to) {
    std::error_code error;
    if (std::filesystem::exists(to, error) || !std::filesystem::is_regular_file(from, error)) return;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, error);
}

}  // namespace

std::string JeTemporaryFolder() { return GetUserDataFolder(kJeTemporaryFolder); }

std::string GetTechDictFolder() {
    std::optional<std::string> folder = InstallFolderOf(HKEY_CURRENT_USER);
    if (!folder) folder = InstallFolderOf(HKEY_LOCAL_MACHINE);
    const std::string path = folder ? *folder : JeTechnicalFolder();
    return IsFolder(path) ? path : std::string();
}

JeStartupResult EngineStartup() {
    JeStartupResult result;
    const std::string library = JeLibraryFolder();
    const std::string system = JeSystemDataFolder();
    if (!IsFolder(library) || !IsFolder(system)) {
        result.programFolderIncomplete = true;
        return result;
    }
    // A folder that cannot be made is no failure: the library still learns
    // where the control and user folders belong.
    std::string control = GetUserDataFolder(kJeControlFolder);
    if (control.empty()) control = UserDataFolderPath(kJeControlFolder);
    const std::string madeUser = GetUserDataFolder(kJeUserFolder);
    const std::string user = madeUser.empty() ? UserDataFolderPath(kJeUserFolder) : madeUser;
    const std::string memory = madeUser.empty() ? std::string() : JoinPath(madeUser, kJeMemorySubfolder);
    const std::string technical = GetTechDictFolder();
    const std::string temporary = JeTemporaryFolder();

    const std::string keyPath = kDefaultRegPath;
    OpenKey common(keyPath);
    if (!common.ok() || !WriteValue(common.get(), kLibraryFolderValue, library)) return result;
    OpenKey je(keyPath + "\\JE");
    if (!je.ok()) return result;
    const struct {
        const char* name;
        const std::string& folder;
    } values[] = {{"JEPATH", system},
                  {"JEPATH_CTL", control},
                  {"JEPATH_USER", user},
                  {"JETMPDIR", temporary},
                  {"JEPATH_TECH", technical}};
    for (const auto& value : values)
        if (!WriteValue(je.get(), value.name, value.folder)) return result;

    if (!memory.empty()) MakeFolderLevels(memory);
    if (!madeUser.empty()) {
        const struct {
            const char* from;
            std::string to;
        } files[] = {
            {"jeuser.master", JoinPath(user, "transac.jud")},
            {"jeuser.master", JoinPath(user, "_PENNAROUSER.jud")},
            {"jeuser.master", JoinPath(user, "_PENNAROUSER_.jud")},
            {"transac.tmd", JoinPath(memory, "_PENNAROUSER.tmd")},
            {"transac.tmd2", JoinPath(memory, "_PENNAROUSER.tmd2")},
            {"transac.tmd3", JoinPath(memory, "_PENNAROUSER.tmd3")},
            {"transac.tmd4", JoinPath(memory, "_PENNAROUSER.tmd4")},
        };
        for (const auto& file : files) CopyWhenMissing(JoinPath(system, file.from), file.to);
    }
    result.ok = true;
    return result;
}

}  // namespace pennaro::je
