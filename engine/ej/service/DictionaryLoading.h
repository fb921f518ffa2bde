#pragma once
// Opening the dictionaries a preference set lists, for its decoded record.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/service/MemoryArchiveHandle.h"
#include "platform/com/Unknown.h"

namespace pennaro {

struct CachedDecorePrefs;
class PreferencesAccessor;

// Opens a user dictionary (".MQUEJ") at a path with its number; and a
// translation memory archive (".MQMEJ") with its number. User dictionaries
// open through the process's table of open user dictionary files, with the
// program folder's morphology tables; a missing or damaged file fails with a
// FileException naming it; archives open as
// the engine's MyTBEDictionary (MemoryArchiveStore.h), and a missing one
// fails with a FileException naming it.
using UserDictionaryOpener =
    std::function<Dictionary_EX(const std::string& path, std::uint16_t number)>;
using MemoryArchiveOpener =
    std::function<MemoryArchiveHandle(const std::string& path, std::uint32_t number)>;
void SetUserDictionaryOpener(UserDictionaryOpener opener);  // empty: the default
void SetMemoryArchiveOpener(MemoryArchiveOpener opener);    // empty: the default

// A host program's own user dictionary files (full paths), named before it
// makes its first engine: a dictionary location equal to one of them is
// opened at that path instead of in the user dictionary folder. Only the
// host sets this (clients of an engine have no way to).
void SetHostUserDictionaryPaths(std::vector<std::string> paths);

// Opens one dictionary by its suffix: ".SDEJ" and ".TD" as compiled
// dictionaries (symbolic links followed; a missing or unreadable file, or a
// link loop, throws with the path), ".MQUEJ" through the user dictionary
// opener with the next number of `userCounter`; anything else throws a
// FileException with the path. With a learning folder and a dictionary that
// offers learning, its weights file "<folder>/<stem>- Weights.xml" is
// attached; a failure there is a warning (severity 2, code 16) to
// `errorInterface` and the dictionary stays open without learning.
Dictionary_EX OpenDictionary(const std::string& path,
                             const std::optional<std::string>& learningFolder,
                             IDispatch* errorInterface, std::uint32_t& userCounter);

// The program folder's main system dictionary, opened by OpenDictionary
// (learning in `learningFolder` when one is given, warnings dropped), for the
// services that browse it.
Dictionary_EX OpenMainSystemDictionary(const std::optional<std::string>& learningFolder);

// Opens one dictionary location as a translation would and closes it again:
// the path its suffix chooses (a ".SDEJ" location the program folder's file
// of its name); an archive through the archive opener with the first archive
// number, anything else by OpenDictionary without learning, user
// dictionaries numbered from the first user number. Throws as those do.
void CheckDictionaryLocation(const std::string& location, IDispatch* errorInterface);

// Fills the record's dictionaries, archives and name table from the set: the
// learning folder (UseLearning, LearningDirectory), the built-in extras
// inserted before the main system dictionary, each location opened in order,
// the numbers checked. A location listed in `locationsAtGivenPath` (a host
// program's own files) is opened at the path it spells, not in the folder
// its suffix chooses. Throws the dictionary list errors, FileException and
// SymlinkException.
void LoadDictionaries(CachedDecorePrefs& record, const PreferencesAccessor& preferences,
                      IDispatch* errorInterface,
                      const std::vector<std::string>& locationsAtGivenPath = {});

}  // namespace pennaro
