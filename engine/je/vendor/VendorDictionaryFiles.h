#pragma once
// The user dictionaries, technical dictionaries and translation memories of
// the library's folders, known by their base names. Names and folders are
// code page 932 texts, as the registry and the environment hold them; on
// disk they are UTF-8, and a name finds its file whatever the letter case of
// the file's ASCII letters (the names come from users' preferences).
#include <string>
#include <string_view>
#include <vector>

namespace pennaro::je {

// The folders the library was started with (code page 932; empty when unset).
struct VendorFolders {
    std::string system;     // JEPATH
    std::string control;    // JEPATH_CTL
    std::string user;       // JEPATH_USER
    std::string temporary;  // JETMPDIR
    std::string technical;  // JEPATH_TECH
};

// The UTF-8 form of a code page 932 path, for the file system.
std::string NativePath(std::string_view cp932);

// ASCII letters compared without case; double-byte characters, trail bytes
// that look like letters included, compared exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// A name the library accepts for a dictionary or memory: not empty, no path
// separator, no control character, not "." or "..", and valid code page 932.
bool IsValidDictionaryName(std::string_view name);

// Base names of the files of one extension in a folder (the extension
// compared without case), sorted; none when the folder is missing.
std::vector<std::string> ListBaseNames(const std::string& folder, std::string_view extension);

// The three kinds of the environment's dictionary sets.
enum class DictionarySet { User, Technical, Memory };

// The names present for a set (user: *.jud, technical: *.jtd, memory:
// tm2_usr/*.tmd).
std::vector<std::string> PresentDictionaries(const VendorFolders& folders, DictionarySet set);

// The on-disk path of a technical dictionary (name.jtd in JEPATH_TECH,
// whatever the case of its ASCII letters); empty when there is none or the
// name is not valid.
std::string TechnicalDictionaryPath(const VendorFolders& folders, std::string_view name);

// The on-disk path of a user dictionary (name.jud in JEPATH_USER, whatever
// the case of its ASCII letters); empty when there is none or the name is not
// valid.
std::string UserDictionaryPath(const VendorFolders& folders, std::string_view name);

// The same for a memory (tm2_usr/name.tmd in JEPATH_USER).
std::string MemoryPath(const VendorFolders& folders, std::string_view name);

// 0 when the dictionary or memory is present and its files open; otherwise
// kDictionaryNotFound / kMemoryNotFound or the code of the refused file.
int CheckDictionary(const VendorFolders& folders, DictionarySet set, std::string_view name);

// Creates an empty user dictionary (name.jud, .pri, .tem): 0, or
// kDictionaryExists when name.jud is there, or a failure code.
int CreateUserDictionaryFiles(const VendorFolders& folders, std::string_view name);

// Creates an empty translation memory (tm2_usr/name.tmd .. .tmd4): 0, or
// kMemoryExists when name.tmd is there, or a failure code.
int CreateMemoryFiles(const VendorFolders& folders, std::string_view name);

}  // namespace pennaro::je
