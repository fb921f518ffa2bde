#pragma once
// The engine's opener of user dictionary files (".MQUEJ").
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ej/lexicon/DictionaryHandles.h"
#include "engine/ej/morphology/MorphologyTables.h"

namespace pennaro {

// Opens the file through the process's table of open files (an object the
// table already holds first reloads the file when another process changed
// it), makes its dictionary body with `number` as its id, modifiable when
// the file can be written. Any failure throws a FileException naming `path`.
Dictionary_EX OpenUserDictionaryForEngine(const std::string& path, std::uint16_t number,
                                          std::shared_ptr<const MorphologyTables> tables);

}  // namespace pennaro
