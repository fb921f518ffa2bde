#include "engine/je/vendor/VendorDictionaryFiles.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>

#include "engine/je/vendor/VendorErrors.h"
#include "engine/je/vendor/VendorFileFormat.h"
#include "engine/je/vendor/lexicon/LexiconIndex.h"
#include "platform/files/PathHelpers.h"
#include "platform/text/CodePage.h"
#include "platform/text/ShiftJis.h"

namespace pennaro::je {

namespace {

constexpr std::string_view kMemoryFolder = "tm2_usr";
constexpr std::string_view kTechnicalExtension = ".jtd";

constexpr std::array<VendorFileKind, 3> kDictionaryFiles = {
    VendorFileKind::UserDictionary, VendorFileKind::DictionaryPriorities,
    VendorFileKind::DictionaryTemplates};
constexpr std::array<VendorFileKind, 4> kMemoryFiles = {
    VendorFileKind::Memory, VendorFileKind::MemoryIndex2, VendorFileKind::MemoryIndex3,
    VendorFileKind::MemoryIndex4};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<std::string> Cp932OfNative(const std::string& utf8) {
    const auto wide = DecodeCodePage(utf8, kCodePageUtf8);
    if (!wide) return std::nullopt;
    auto narrow = EncodeCodePage(*wide, kCodePageShiftJis);
    // A name that does not survive the round trip has no code page 932 form.
    if (!narrow || DecodeCodePage(*narrow, kCodePageShiftJis) != wide) return std::nullopt;
    return narrow;
}

bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string FolderOfSet(const VendorFolders& folders, DictionarySet set) {
    switch (set) {
        case DictionarySet::User: return NativePath(folders.user);
        case DictionarySet::Technical: return NativePath(folders.technical);
        case DictionarySet::Memory:
            return folders.user.empty() ? std::string()
                                        : JoinPath(NativePath(folders.user), kMemoryFolder);
    }
    return {};
}

// The on-disk path of name + extension in the folder, whatever the case of
// its ASCII letters; nullopt when there is none.
std::optional<std::string> FindFile(const std::string& folder, std::string_view name,
                                    std::string_view extension) {
    if (folder.empty()) return std::nullopt;
    const std::string wanted = std::string(name) + std::string(extension);
    const std::string exact = JoinPath(folder, NativePath(wanted));
    std::error_code error;
    if (std::filesystem::is_regular_file(exact, error)) return exact;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        const auto cp932 = Cp932OfNative(entry.path().filename().string());
        if (cp932 && EqualIgnoringAsciiCase(*cp932, wanted)) return entry.path().string();
    }
    return std::nullopt;
}

// The path a new file of the set gets: the name as given.
std::string NewFilePath(const std::string& folder, std::string_view name,
                        std::string_view extension) {
    return JoinPath(folder, NativePath(std::string(name) + std::string(extension)));
}

}  // namespace

std::string NativePath(std::string_view cp932) {
    const auto wide = DecodeCodePage(cp932, kCodePageShiftJis);
    return wide ? EncodeCodePage(*wide, kCodePageUtf8).value_or(std::string()) : std::string();
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsValidDictionaryName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (IsDBCSLeadByte(byte)) {
            if (i + 1 >= name.size() || !IsShiftJisTrailByte(static_cast<unsigned char>(name[i + 1])))
                return false;
            ++i;
        } else if (byte < 0x20 || byte == 0x7F || byte == '/' || byte == '\\' || byte == ':') {
            return false;
        }
    }
    // Codes without a character (decoded as U+30FB) are refused too.
    const auto wide = DecodeCodePage(name, kCodePageShiftJis);
    return wide && EncodeCodePage(*wide, kCodePageShiftJis) == std::string(name);
}

std::vector<std::string> ListBaseNames(const std::string& folder, std::string_view extension) {
    std::vector<std::string> names;
    if (folder.empty()) return names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        const auto cp932 = Cp932OfNative(entry.path().filename().string());
        if (!cp932 || !EndsWithIgnoringAsciiCase(*cp932, extension)) continue;
        std::string base = cp932->substr(0, cp932->size() - extension.size());
        if (!base.empty()) names.push_back(std::move(base));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string TechnicalDictionaryPath(const VendorFolders& folders, std::string_view name) {
    if (!IsValidDictionaryName(name)) return {};
    return FindFile(FolderOfSet(folders, DictionarySet::Technical), name, kTechnicalExtension)
        .value_or(std::string());
}

std::string UserDictionaryPath(const VendorFolders& folders, std::string_view name) {
    if (!IsValidDictionaryName(name) || folders.user.empty()) return {};
    return FindFile(FolderOfSet(folders, DictionarySet::User), name, ExtensionOf(VendorFileKind::UserDictionary))
        .value_or(std::string());
}

std::string MemoryPath(const VendorFolders& folders, std::string_view name) {
    if (!IsValidDictionaryName(name) || folders.user.empty()) return {};
    return FindFile(FolderOfSet(folders, DictionarySet::Memory), name, ExtensionOf(VendorFileKind::Memory))
        .value_or(std::string());
}

std::vector<std::string> PresentDictionaries(const VendorFolders& folders, DictionarySet set) {
    const std::string folder = FolderOfSet(folders, set);
    switch (set) {
        case DictionarySet::User:
            return ListBaseNames(folder, ExtensionOf(VendorFileKind::UserDictionary));
        case DictionarySet::Technical: return ListBaseNames(folder, kTechnicalExtension);
        case DictionarySet::Memory: return ListBaseNames(folder, ExtensionOf(VendorFileKind::Memory));
    }
    return {};
}

int CheckDictionary(const VendorFolders& folders, DictionarySet set, std::string_view name) {
    const int missing = set == DictionarySet::Memory ? kMemoryNotFound : kDictionaryNotFound;
    if (!IsValidDictionaryName(name)) return missing;
    const std::string folder = FolderOfSet(folders, set);
    if (set == DictionarySet::Technical) {
        const std::string path = TechnicalDictionaryPath(folders, name);
        if (path.empty()) return missing;
        try {
            LexiconIndex::Open(path);
        } catch (const LexiconIndexError&) {
            return kBadFileMagic;
        }
        return kVendorSuccess;
    }
    const auto check = [&](auto kinds) {
        // The first file is the dictionary itself; the others only when present.
        bool first = true;
        for (VendorFileKind kind : kinds) {
            const auto path = FindFile(folder, name, ExtensionOf(kind));
            if (!path) {
                if (first) return missing;
            } else if (const int code = CheckVendorFile(*path, kind)) {
                return code;
            }
            first = false;
        }
        return static_cast<int>(kVendorSuccess);
    };
    return set == DictionarySet::User ? check(kDictionaryFiles) : check(kMemoryFiles);
}

namespace {

template <std::size_t N>
int CreateFileSet(const std::string& folder, std::string_view name,
                  const std::array<VendorFileKind, N>& kinds, int existsCode) {
    if (!IsValidDictionaryName(name)) return kBadDictionaryName;
    if (FindFile(folder, name, ExtensionOf(kinds[0]))) return existsCode;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The main file last, so a dictionary is complete once it can be seen.
    std::vector<std::string> made;
    for (std::size_t i = N; i-- > 0;) {
        const std::string path = NewFilePath(folder, name, ExtensionOf(kinds[i]));
        int code = CreateEmptyVendorFile(path, kinds[i]);
        if (code == kDictionaryExists && i > 0) {
            // A leftover side file of a deleted dictionary is replaced.
            std::filesystem::remove(path, error);
            code = CreateEmptyVendorFile(path, kinds[i]);
        }
        if (code != kVendorSuccess) {
            for (const std::string& done : made) std::filesystem::remove(done, error);
            return code == kDictionaryExists ? existsCode : kFileNotCreated;
        }
        made.push_back(path);
    }
    return kVendorSuccess;
}

}  // namespace

int CreateUserDictionaryFiles(const VendorFolders& folders, std::string_view name) {
    if (folders.user.empty()) return kUserFolderMissing;
    return CreateFileSet(FolderOfSet(folders, DictionarySet::User), name, kDictionaryFiles,
                         kDictionaryExists);
}

int CreateMemoryFiles(const VendorFolders& folders, std::string_view name) {
    if (folders.user.empty()) return kUserFolderMissing;
    return CreateFileSet(FolderOfSet(folders, DictionarySet::Memory), name, kMemoryFiles,
                         kMemoryExists);
}

}  // namespace pennaro::je
