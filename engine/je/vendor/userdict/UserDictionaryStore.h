#pragma once
// The store of a user dictionary: name.jud.
//
// A file of format version 1 is its 12-byte header alone: an empty
// dictionary (the system's jeuser.master, and every dictionary made by
// copying it). Version 2 adds the entries after the header, one per line in
// the one-line entry form (VendorEntryText.h), code page 932, each line ending
// in a line feed. Reading accepts both; every change writes version 2.
//
// Each change is one atomic step (VendorFileChange.h): a process that dies at
// any moment leaves the old or the new file whole.
#include <string>
#include <string_view>
#include <vector>

#include "engine/je/vendor/userdict/VendorEntryText.h"

namespace pennaro::je {

inline constexpr unsigned kUserDictionaryFileVersion = 2;

// 0 and the entries in file order, or the code of the refused file
// (kFileUnreadable, kBadFileMagic, kNewerFileVersion, kUserDictionaryDamaged).
int ReadUserDictionary(const std::string& path, std::vector<VendorEntry>& entries);

// Adds the entry given in the one-line form (code page 932). 0, the code of a
// line that is no entry (kEntryTextInvalid, kEntryDelimiterInField), of an
// entry equal to one already there (kEntryAlreadyInDictionary), of the file
// as ReadUserDictionary gives it, or kFileNotCreated when the new file cannot
// be written (the old one is kept).
int AddUserDictionaryEntry(const std::string& path, std::string_view line);

// Deletes the entry equal to the one given; kEntryNotInDictionary when there
// is none, other codes as for adding.
int DeleteUserDictionaryEntry(const std::string& path, std::string_view line);

// The listing form of the entries whose headword is the word (code page 932),
// in file order; empty when there are none.
int ShowUserDictionaryEntries(const std::string& path, std::string_view headword, std::string& listing);

// Writes the listing of every entry to the output file; count gets the
// number of entries.
int DumpUserDictionary(const std::string& path, const std::string& output, int& count);

// The store's code for an entry line that does not parse.
int CodeOfEntryLineError(EntryLineError error);

}  // namespace pennaro::je
