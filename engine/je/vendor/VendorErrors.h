#pragma once
// The codes the translation library fails with and their Japanese texts
// (README.md lists them). A failing entry point answers its code and keeps it
// for mt_get_last_error.
#include <string>

namespace pennaro::je {

enum VendorErrorCode : int {
    kVendorSuccess = 0,
    kDictionaryExists = 701,  // a usable user dictionary of that name is there
    kMemoryExists = 702,
    kVendorInternalError = 999,
    kLibraryNotInitialized = 1001,
    kBadSettingsRecord = 1002,
    kJePathMissing = 1003,
    kJePathFolderMissing = 1004,
    kSystemDataFileMissing = 1005,
    kUserFolderMissing = 1006,
    kNoSuchContext = 1010,
    kUnsupportedContext = 1011,
    kUnknownEnvironmentName = 1020,
    kEnvironmentValueNotAllowed = 1021,
    kDictionaryNotFound = 1022,
    kTooManyDictionaries = 1023,
    kMemoryNotFound = 1024,
    kBadDictionaryName = 1025,
    kBadFileMagic = 1030,
    kNewerFileVersion = 1031,
    kFileUnreadable = 1032,
    kFileNotCreated = 1033,
    kSystemDictionaryUnusable = 1034,  // SYS/jesystem.jtd missing or damaged
    kClauseRulesUnusable = 1035,       // SYS/jerules.tbl missing or damaged
    kNotAvailableYet = 1040,
    kNotSupported = 1041,
    kInvalidArgument = 1042,
    kEntryTextInvalid = 1050,          // an entry line that is not an entry
    kEntryDelimiterInField = 1051,     // a headword, part of speech or name holds a delimiter
    kEntryNotInDictionary = 1052,      // deleting an entry that is not there
    kEntryAlreadyInDictionary = 1053,  // adding an entry that is there
    kUserDictionaryDamaged = 1054,     // a .jud whose entries cannot be read
    kMemoryPairNotInMemory = 1055,     // deleting a pair that is not there
    kMemoryDamaged = 1056,             // a .tmd whose pairs cannot be read
    kNoMemoryImport = 1057,            // mt_tm_file_process_data or _close without mt_tm_file_init
};

// Code page 932 text of a code; every code above has its own, any other
// number a text saying the code is unknown. The text lives for the process.
const std::string& VendorErrorMessage(int code);

}  // namespace pennaro::je
