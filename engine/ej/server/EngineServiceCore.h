#pragma once
// What the engine's side services need to run a chain over the core: the
// decoded preferences and the core's tables. The tables come through a
// loader (the program folder's by default) so that a caller can give others.
#include <functional>
#include <memory>

#include "engine/ej/entry/CoreData.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Unknown.h"

namespace pennaro {

// The engine's preferences object, made when it holds none.
using EnginePreferences = std::function<ComPtr<IDispatch>()>;

// Loads (or shares) the core's tables; failures are thrown.
using CoreTablesLoader = std::function<std::shared_ptr<const CoreTables>()>;

// The tables of the program folder's data, shared between calls.
std::shared_ptr<const CoreTables> ProgramFolderCoreTables();

}  // namespace pennaro
