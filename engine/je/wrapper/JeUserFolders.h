#pragma once
// The J-to-E engine's folders: its user folders below the user data root,
// the technical dictionary folder, and the start-up that publishes them (and
// the library's folder) in the user's registry for the translation library.
// Native paths are UTF-8 with '/'; the registry holds them in code page 932.
#include <string>

namespace pennaro::je {

inline constexpr char kJeControlFolder[] = "JETranslation/CTL";
inline constexpr char kJeUserFolder[] = "JETranslation/USER";
inline constexpr char kJeTemporaryFolder[] = "JETranslation/TEMP";
inline constexpr char kJePreEditFolder[] = "JETranslation/PRE";
inline constexpr char kJePostEditFolder[] = "JETranslation/POST";
inline constexpr char kJeSentenceEndFolder[] = "JETranslation/SEF";
// The memory folder inside the user folder.
inline constexpr char kJeMemorySubfolder[] = "tm2_usr";
// Below HKCU, then HKLM: the value InstallFolder names the technical folder.
inline constexpr char kJeTechnicalDictionaryKey[] =
    "SOFTWARE\\Quillon Corp.\\PennaroV6\\TechDict\\JtoE";

// The temporary folder below the user data root, made when missing; empty
// when it cannot be made.
std::string JeTemporaryFolder();

// The technical dictionary folder: the InstallFolder of the HKCU key above,
// else of the HKLM key, else the program folder's TECH; without a trailing
// separator. Nothing is created: a folder that does not exist gives "".
std::string GetTechDictFolder();

struct JeStartupResult {
    bool ok = false;
    // Why it failed: the program folder lacks its DLLs or SYS folder (the
    // engine reports it as a missing library), or the registry could not be
    // written.
    bool programFolderIncomplete = false;
};

// Prepares what the translation library starts from, every time it runs:
// writes VMTLIBPATH (the program folder's DLLs) to the common preferences
// key and JEPATH (SYS), JEPATH_CTL, JEPATH_USER, JETMPDIR and JEPATH_TECH
// to its JE subkey (always rewritten: a value left by another build would
// bind that build's library), makes the user's folders, and copies the
// default user dictionary and memory files from SYS only when missing. It
// writes only below the suite's configuration and user data folders, never
// inside the program folder.
JeStartupResult EngineStartup();

}  // namespace pennaro::je
